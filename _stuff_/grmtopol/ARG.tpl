# GROMOS96 building block ARG for Celvane
# from aminoacids.rtp ARG of the GROMOS96 43A1 set (gromacs-data, LGPL-2.1)
# atom lines: name, type name, charge in vacuo (column 20), '*' ring mark
# (column 29), type number (column 31), charge model 1 (column 37) and
# charge model 2 (column 47).  Term lines: atom fields of 5 columns, code.
#
//NAME ARG
 N       N         -0.2800    5     -0.2800   0.0000
 H       H         0.2800     18    0.2800    0.0000
 CA      CH1       0.0000     12    0.0000    0.0000
 CB      CH2       0.0000     13    0.0000    0.0000
 CG      CH2       0.0000     13    0.0000    0.0000
 CD      CH2       0.0900     13    0.0900    0.0000
 NE      NE        -0.1100    10    -0.1100   0.0000
 HE      H         0.2400     18    0.2400    0.0000
 CZ      C         -0.6600    11    0.3400    0.0000
 NH1     NZ        -0.2600    9     -0.2600   0.5000
 HH11    H         0.2400     18    0.2400    0.0000
 HH12    H         0.2400     18    0.2400    0.0000
 NH2     NZ        -0.2600    9     -0.2600   0.5000
 HH21    H         0.2400     18    0.2400    0.0000
 HH22    H         0.2400     18    0.2400    0.0000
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
 CB       CG        26
 CG       CD        26
 CD       NE        20
 NE       HE        2
 NE       CZ        10
 CZ       NH1       10
 CZ       NH2       10
 NH1      HH11      2
 NH1      HH12      2
 NH2      HH21      2
 NH2      HH22      2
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
 CA       CB       CG      14
 CB       CG       CD      14
 CG       CD       NE      12
 CD       NE       HE      19
 HE       NE       CZ      22
 CD       NE       CZ      32
 NE       CZ       NH1     27
 NE       CZ       NH2     27
 NH1      CZ       NH2     27
 CZ       NH1      HH11    22
 CZ       NH1      HH12    22
 HH11     NH1      HH12    23
 CZ       NH2      HH21    22
 CZ       NH2      HH22    22
 HH21     NH2      HH22    23
//IMPROPER
# atom1 atom2 atom3 atom4 code
 N       -C        CA       H       1
 C        CA      +N        O       1
 CA       N        C        CB      2
 NE       CD       CZ       HE      1
 CZ       NH1      NH2      NE      1
 NH1      HH11     HH12     CZ      1
 NH2      HH21     HH22     CZ      1
//TORSION
# atom1 atom2 atom3 atom4 code
-CA      -C        N        CA      4
-C        N        CA       C       19
 N        CA       C       +N       20
 N        CA       CB       CG      17
 CA       CB       CG       CD      17
 CB       CG       CD       NE      17
 CG       CD       NE       CZ      19
 CD       NE       CZ       NH1     4
 NE       CZ       NH1      HH11    4
 NE       CZ       NH2      HH21    4
