SCREEN 13
LINE (x, y)-(7 + x, 5 + y), 12, BF
PSET (1 + x, 1 + y), 15
PSET (6 + x, 1 + y), 15
PSET (3 + x, 3 + y), 40
PSET (4 + x, 3 + y), 40
