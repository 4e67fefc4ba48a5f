# GROMOS96 building block ZN for Celvane
# from aminoacids.rtp ZN of the GROMOS96 43A1 set (gromacs-data, LGPL-2.1)
# atom lines: name, type name, charge in vacuo (column 20), '*' ring mark
# (column 29), type number (column 31), charge model 1 (column 37) and
# charge model 2 (column 47).  Term lines: atom fields of 5 columns, code.
#
//NAME ZN
ZN       ZN2+      2.0000     24    2.0000    2.0000
//BOND
# atom1 atom2 code
//ANGLE
# atom1 atom2 atom3 code
//IMPROPER
# atom1 atom2 atom3 atom4 code
//TORSION
# atom1 atom2 atom3 atom4 code
