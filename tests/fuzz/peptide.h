// A five-residue peptide (ubiquitin 1-5) and a zinc ion: the small layer whose
// energy set-up the force-field targets run.
#pragma once
#include <string>
static const char kFuzzPeptide[] = R"(
ATOM      1  N   MET A   1      27.340  24.430   2.614  1.00  9.67           N  
ATOM      2  CA  MET A   1      26.266  25.413   2.842  1.00 10.38           C  
ATOM      3  C   MET A   1      26.913  26.639   3.531  1.00  9.62           C  
ATOM      4  O   MET A   1      27.886  26.463   4.263  1.00  9.62           O  
ATOM      5  CB  MET A   1      25.112  24.880   3.649  1.00 13.77           C  
ATOM      6  CG  MET A   1      25.353  24.860   5.134  1.00 16.29           C  
ATOM      7  SD  MET A   1      23.930  23.959   5.904  1.00 17.17           S  
ATOM      8  CE  MET A   1      24.447  23.984   7.620  1.00 16.11           C  
ATOM      9  N   GLN A   2      26.335  27.770   3.258  1.00  9.27           N  
ATOM     10  CA  GLN A   2      26.850  29.021   3.898  1.00  9.07           C  
ATOM     11  C   GLN A   2      26.100  29.253   5.202  1.00  8.72           C  
ATOM     12  O   GLN A   2      24.865  29.024   5.330  1.00  8.22           O  
ATOM     13  CB  GLN A   2      26.733  30.148   2.905  1.00 14.46           C  
ATOM     14  CG  GLN A   2      26.882  31.546   3.409  1.00 17.01           C  
ATOM     15  CD  GLN A   2      26.786  32.562   2.270  1.00 20.10           C  
ATOM     16  OE1 GLN A   2      27.783  33.160   1.870  1.00 21.89           O  
ATOM     17  NE2 GLN A   2      25.562  32.733   1.806  1.00 19.49           N  
ATOM     18  N   ILE A   3      26.849  29.656   6.217  1.00  5.87           N  
ATOM     19  CA  ILE A   3      26.235  30.058   7.497  1.00  5.07           C  
ATOM     20  C   ILE A   3      26.882  31.428   7.862  1.00  4.01           C  
ATOM     21  O   ILE A   3      27.906  31.711   7.264  1.00  4.61           O  
ATOM     22  CB  ILE A   3      26.344  29.050   8.645  1.00  6.55           C  
ATOM     23  CG1 ILE A   3      27.810  28.748   8.999  1.00  4.72           C  
ATOM     24  CG2 ILE A   3      25.491  27.771   8.287  1.00  5.58           C  
ATOM     25  CD1 ILE A   3      27.967  28.087  10.417  1.00 10.83           C  
ATOM     26  N   PHE A   4      26.214  32.097   8.771  1.00  4.55           N  
ATOM     27  CA  PHE A   4      26.772  33.436   9.197  1.00  4.68           C  
ATOM     28  C   PHE A   4      27.151  33.362  10.650  1.00  5.30           C  
ATOM     29  O   PHE A   4      26.350  32.778  11.395  1.00  5.58           O  
ATOM     30  CB  PHE A   4      25.695  34.498   8.946  1.00  4.83           C  
ATOM     31  CG  PHE A   4      25.288  34.609   7.499  1.00  7.97           C  
ATOM     32  CD1 PHE A   4      24.147  33.966   7.038  1.00  6.69           C  
ATOM     33  CD2 PHE A   4      26.136  35.346   6.640  1.00  8.34           C  
ATOM     34  CE1 PHE A   4      23.812  34.031   5.677  1.00  9.10           C  
ATOM     35  CE2 PHE A   4      25.810  35.392   5.267  1.00 10.61           C  
ATOM     36  CZ  PHE A   4      24.620  34.778   4.853  1.00  8.90           C  
ATOM     37  N   VAL A   5      28.260  33.943  11.096  1.00  4.44           N  
ATOM     38  CA  VAL A   5      28.605  33.965  12.503  1.00  3.87           C  
ATOM     39  C   VAL A   5      28.638  35.461  12.900  1.00  4.93           C  
ATOM     40  O   VAL A   5      29.522  36.103  12.320  1.00  6.84           O  
ATOM     41  CB  VAL A   5      29.963  33.317  12.814  1.00  2.99           C  
ATOM     42  CG1 VAL A   5      30.211  33.394  14.304  1.00  5.28           C  
ATOM     43  CG2 VAL A   5      29.957  31.838  12.352  1.00  9.13           C  
HETATM  999 ZN    ZN A 101      30.000  30.000  10.000  1.00 20.00          ZN  
END
)";

// The peptide loaded as layer 0, the current and reference layer; false when
// it did not load.
bool FuzzLoadPeptide();

// The structures the force-field targets compute the energy of, by number
// from 0: the peptide, chains of three of each of its residues, its last two
// residues with the zinc ion, and chains of two of each of its residues;
// empty past the last.
std::string FuzzForceFieldStructure(int n);
