# GROMOS96 building block CYS1 for Celvane
# from aminoacids.rtp CYS1 of the GROMOS96 43A1 set (gromacs-data, LGPL-2.1)
# atom lines: name, type name, charge in vacuo (column 20), '*' ring mark
# (column 29), type number (column 31), charge model 1 (column 37) and
# charge model 2 (column 47).  Term lines: atom fields of 5 columns, code.
#
//NAME CYS1
 N       N         -0.2800    5     -0.2800   0.0000
 H       H         0.2800     18    0.2800    0.0000
 CA      CH1       0.0000     12    0.0000    0.0000
 CB      CH2       0.0000     13    0.0000    0.0000
 SG      S         0.0000     20    0.0000    0.0000
 C       C         0.3800     11    0.3800    0.0000
 O       O         -0.3800    1     -0.3800   0.0000
//BOND
# atom1 atom2 code
 N        H         2
 N        CA        20
 CA       C         26
 C        O         4
 C       +N         9
 CA       CB        26
 CB       SG        30
 SG      ?SG        33
//ANGLE
# atom1 atom2 atom3 code
-C        N        H       31
 H        N        CA      17
-C        N        CA      30
 N        CA       C       12
 CA       C       +N       18
 CA       C        O       29
 O        C       +N       32
 N        CA       CB      12
 C        CA       CB      12
 CA       CB       SG      15
 CB       SG      ?SG      5
 SG      ?SG      ?CB      5
//IMPROPER
# atom1 atom2 atom3 atom4 code
 N       -C        CA       H       1
 C        CA      +N        O       1
 CA       N        C        CB      2
//TORSION
# atom1 atom2 atom3 atom4 code
-CA      -C        N        CA      4
-C        N        CA       C       19
 N        CA       C       +N       20
 N        CA       CB       SG      17
 CB       SG      ?SG      ?CB      10
 CA       CB       SG      ?SG      13
 SG      ?SG      ?CB      ?CA      13
