RESTORE qorSprite6A5606EF
FOR qorRow = 0 TO 5
READ qorRuns
qorCol = 0
FOR qorRun = 1 TO qorRuns
READ qorLength, qorColour
FOR qorAt = qorCol TO qorCol + qorLength - 1
IF qoRColour <> 12 THEN PSET (qorAt + x, qorRow + y), qorColour
NEXT qorAt
qorCol = qorCol + qorLength
NEXT qorRun
NEXT qorRow
qorSprite6A5606EF:
DATA 0,8,12
