# GROMOS96 building block MG for Celvane
# from aminoacids.rtp MG of the GROMOS96 43A1 set (gromacs-data, LGPL-2.1)
# atom lines: name, type name, charge in vacuo (column 20), '*' ring mark
# (column 29), type number (column 31), charge model 1 (column 37) and
# charge model 2 (column 47).  Term lines: atom fields of 5 columns, code.
#
//NAME MG
MG       MG2+      2.0000     25    2.0000    2.0000
//BOND
# atom1 atom2 code
//ANGLE
# atom1 atom2 atom3 code
//IMPROPER
# atom1 atom2 atom3 atom4 code
//TORSION
# atom1 atom2 atom3 atom4 code
