# GROMOS96 building block HHT for Celvane
# from aminoacids.n.tdb NH3+ of the GROMOS96 43A1 set (gromacs-data, LGPL-2.1)
# atom lines: name, type name, charge in vacuo (column 20), '*' ring mark
# (column 29), type number (column 31), charge model 1 (column 37) and
# charge model 2 (column 47).  Term lines: atom fields of 5 columns, code.
#
//NAME HHT
 H1      H         0.2480     18    0.2480    0.0000
 H2      H         0.2480     18    0.2480    0.0000
//BOND
# atom1 atom2 code
 H1      +N         2
 H2      +N         2
//ANGLE
# atom1 atom2 atom3 code
 H1      +N        H2      9
 H1      +N       +H       9
 H2      +N       +H       9
 H1      +N       +CA      10
 H2      +N       +CA      10
//IMPROPER
# atom1 atom2 atom3 atom4 code
//TORSION
# atom1 atom2 atom3 atom4 code
 H1      +N       +CA      +C       19
