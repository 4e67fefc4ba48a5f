//Computations were done in vacuo with the GROMOS96 43A1 bonded and Lennard-Jones parameters and neutral charge groups for the charged side chains and chain ends (as the in-vacuo 43B1 set has them), without reaction field.
//Reference: W.F. van Gunsteren et al., Biomolecular Simulation: The GROMOS96 Manual and User Guide,
//vdf Hochschulverlag AG an der ETH Zuerich, Zuerich, Switzerland (1996).
//When using those results, please mention that energy computations were done with the GROMOS96
//implementation of Celvane.
//-------------------------------------------------------------------------------------------------------------------
//residue          bonds      angles      torsion    improper   nonBonded  electrostatic constraint //      TOTAL    
//-------------------------------------------------------------------------------------------------------------------
HHT  A   1        0.000       6.183       0.000       0.000         0.00         3.63       0.0000 // E=       9.813
MET  A   1        5.763       6.354       3.541       0.692         0.46       119.00       0.0000 // E=     135.813
GLN  A   2        7.521       6.658       5.391       0.411       -10.04      -149.99       0.0000 // E=    -140.057
ILE  A   3       11.550      11.617       4.660       1.669        -0.48        79.40       0.0000 // E=     108.422
OXT  A   3        0.000       0.000       0.000       0.000        -2.18         1.21       0.0000 // E=      -0.976
//-------------------------------------------------------------------------------------------------------------------
KJ/mol           24.835      30.812      13.592       2.772       -12.24        53.24       0.0000 // E=     113.015
