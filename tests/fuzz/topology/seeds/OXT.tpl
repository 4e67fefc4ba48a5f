# GROMOS96 building block OXT for Celvane
# from aminoacids.c.tdb COO- of the GROMOS96 43A1 set (gromacs-data, LGPL-2.1)
# atom lines: name, type name, charge in vacuo (column 20), '*' ring mark
# (column 29), type number (column 31), charge model 1 (column 37) and
# charge model 2 (column 47).  Term lines: atom fields of 5 columns, code.
#
//NAME OXT
 OXT     OM        -0.3600    2     -0.6350   -0.5000
//BOND
# atom1 atom2 code
//ANGLE
# atom1 atom2 atom3 code
//IMPROPER
# atom1 atom2 atom3 atom4 code
//TORSION
# atom1 atom2 atom3 atom4 code
