SCREEN 13
LINE (px, py)-(4 + px, 2 + py), 12, BF
PSET (0 + px, 0 + py), 0
PSET (2 + px, 0 + py), 200
PSET (4 + px, 0 + py), 255
PSET (1 + px, 1 + py), 15
PSET (3 + px, 1 + py), 40
PSET (0 + px, 2 + py), 1
PSET (4 + px, 2 + py), 128
