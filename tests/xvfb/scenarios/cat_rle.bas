RESTORE qorSprite6A5606EF
FOR qorRow = 0 TO 5
READ qorRuns
qorCol = 0
FOR qorRun = 1 TO qorRuns
READ qorLength, qorColour
FOR qorAt = qorCol TO qorCol + qorLength - 1
IF qorColour <> 12 THEN PSET (qorAt + x, qorRow + y), qorColour
NEXT qorAt
qorCol = qorCol + qorLength
NEXT qorRun
NEXT qorRow
qorSprite6A5606EF:
DATA 1,8,12
DATA 5,1,12,1,15,4,12,1,15,1,12
DATA 1,8,12
DATA 3,3,12,2,40,3,12
DATA 1,8,12
DATA 1,8,12
