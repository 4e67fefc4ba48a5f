# GROMOS96 building block GLN for Celvane
# from aminoacids.rtp GLN of the GROMOS96 43A1 set (gromacs-data, LGPL-2.1)
# atom lines: name, type name, charge in vacuo (column 20), '*' ring mark
# (column 29), type number (column 31), charge model 1 (column 37) and
# charge model 2 (column 47).  Term lines: atom fields of 5 columns, code.
#
//NAME GLN
 N       N         -0.2800    5     -0.2800   0.0000
 H       H         0.2800     18    0.2800    0.0000
 CA      CH1       0.0000     12    0.0000    0.0000
 CB      CH2       0.0000     13    0.0000    0.0000
 CG      CH2       0.0000     13    0.0000    0.0000
 CD      C         0.3800     11    0.3800    0.0000
 OE1     O         -0.3800    1     -0.3800   0.0000
 NE2     NT        -0.8300    6     -0.8300   0.0000
 HE21    H         0.4150     18    0.4150    0.0000
 HE22    H         0.4150     18    0.4150    0.0000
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
 CD       OE1       4
 CD       NE2       8
 NE2      HE21      2
 NE2      HE22      2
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
 CG       CD       OE1     29
 CG       CD       NE2     18
 OE1      CD       NE2     32
 CD       NE2      HE21    22
 CD       NE2      HE22    22
 HE21     NE2      HE22    23
//IMPROPER
# atom1 atom2 atom3 atom4 code
 N       -C        CA       H       1
 C        CA      +N        O       1
 CA       N        C        CB      2
 CD       OE1      NE2      CG      1
 NE2      HE21     HE22     CD      1
//TORSION
# atom1 atom2 atom3 atom4 code
-CA      -C        N        CA      4
-C        N        CA       C       19
 N        CA       C       +N       20
 N        CA       CB       CG      17
 CA       CB       CG       CD      17
 CB       CG       CD       NE2     20
 CG       CD       NE2      HE21    4
