# GROMOS96 building block PRO for Celvane
# from aminoacids.rtp PRO of the GROMOS96 43A1 set (gromacs-data, LGPL-2.1)
# atom lines: name, type name, charge in vacuo (column 20), '*' ring mark
# (column 29), type number (column 31), charge model 1 (column 37) and
# charge model 2 (column 47).  Term lines: atom fields of 5 columns, code.
#
//NAME PRO
 N       N         0.0000     5     0.0000    0.0000
 CA      CH1       0.0000     12    0.0000    0.0000
 CB      CH2       0.0000     13    0.0000    0.0000
 CG      CH2       0.0000     13    0.0000    0.0000
 CD      CH2       0.0000     13    0.0000    0.0000
 C       C         0.3800     11    0.3800    0.0000
 O       O         -0.3800    1     -0.3800   0.0000
//BOND
# atom1 atom2 code
 N        CA        20
 CA       C         26
 C        O         4
 C       +N         9
 CA       CB        26
 CB       CG        26
 CG       CD        26
 CD       N         20
//ANGLE
# atom1 atom2 atom3 code
-C        N        CA      30
 N        CA       C       12
 CA       C       +N       18
 CA       C        O       29
 O        C       +N       32
 N        CA       CB      12
 C        CA       CB      12
 CA       CB       CG      12
 CB       CG       CD      12
 CG       CD       N       12
 CD       N        CA      20
-C        N        CD      30
//IMPROPER
# atom1 atom2 atom3 atom4 code
 N       -C        CA       CD      1
 C        CA      +N        O       1
 CA       N        C        CB      2
//TORSION
# atom1 atom2 atom3 atom4 code
-CA      -C        N        CA      4
-C        N        CA       C       19
 N        CA       C       +N       20
 N        CA       CB       CG      17
 CA       CB       CG       CD      17
 CB       CG       CD       N       17
 CG       CD       N        CA      19
