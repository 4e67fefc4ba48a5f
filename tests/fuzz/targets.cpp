// Every reader fuzz target by name.
#include "fuzz/harness.h"

int FuzzPdb(const uint8_t *, size_t);
int FuzzPdbGzip(const uint8_t *, size_t);
int FuzzSequence(const uint8_t *, size_t);
int FuzzPreferences(const uint8_t *, size_t);
int FuzzRecentFiles(const uint8_t *, size_t);
int FuzzRotamers(const uint8_t *, size_t);
int FuzzMatrix(const uint8_t *, size_t);
int FuzzParameters(const uint8_t *, size_t);
int FuzzTopologies(const uint8_t *, size_t);
int FuzzDN6(const uint8_t *, size_t);
int FuzzCCP4(const uint8_t *, size_t);
int FuzzXplor(const uint8_t *, size_t);
int FuzzAppleEvents(const uint8_t *, size_t);
int FuzzFolderIds(const uint8_t *, size_t);
int FuzzGrasp(const uint8_t *, size_t);
int FuzzMsms(const uint8_t *, size_t);
int FuzzPhimap(const uint8_t *, size_t);
int FuzzPotentialMapFile(const uint8_t *, size_t);
int FuzzSurfaceFile(const uint8_t *, size_t);
int FuzzLoopDatabase(const uint8_t *, size_t);
int FuzzFileServer(const uint8_t *, size_t);
int FuzzCordal(const uint8_t *, size_t);
int FuzzMeanForce(const uint8_t *, size_t);
int FuzzLoopTable(const uint8_t *, size_t);
int FuzzTextWindow(const uint8_t *, size_t);
int FuzzTemplateForm(const uint8_t *, size_t);
int FuzzPotentialExperiment(const uint8_t *, size_t);
int FuzzSaveLosses(const uint8_t *, size_t);
int FuzzGromosCoords(const uint8_t *, size_t);
int FuzzSurfaceTriangles(const uint8_t *, size_t);
int FuzzLoopTools(const uint8_t *, size_t);
int FuzzFitScan(const uint8_t *, size_t);

// "project" is the PDB entry point fed the program's own project files (the
// extension block after the atoms), with seeds and a dictionary of their own.
const FuzzTarget fuzzTargets[] = {
    {"pdb", FuzzPdb},           {"pdbgz", FuzzPdbGzip},     {"project", FuzzPdb},
    {"sequence", FuzzSequence}, {"prefs", FuzzPreferences}, {"recent", FuzzRecentFiles},
    {"rotamers", FuzzRotamers}, {"matrix", FuzzMatrix},     {"ffparams", FuzzParameters},
    {"topology", FuzzTopologies}, {"dn6", FuzzDN6},         {"ccp4", FuzzCCP4},
    {"xplor", FuzzXplor},       {"appleevents", FuzzAppleEvents},
    {"folderids", FuzzFolderIds}, {"grasp", FuzzGrasp},         {"msms", FuzzMsms},
    {"phimap", FuzzPhimap},     {"potmap", FuzzPotentialMapFile}, {"qsurface", FuzzSurfaceFile},
    {"loopdb", FuzzLoopDatabase},
    {"fileserver", FuzzFileServer},
    // Result files ("#LOOP", "#Loop", "#FRAGMENTS") and text with clickable
    // symmetry lines all open in a text window whose lines are clicked.
    {"cordal", FuzzCordal},       {"meanforce", FuzzMeanForce},   {"looptable", FuzzLoopTable},
    {"loopresults", FuzzTextWindow}, {"fragments", FuzzTextWindow}, {"symmetry", FuzzTextWindow},
    {"templates", FuzzTemplateForm}, {"potexp", FuzzPotentialExperiment},
    // A file saved over and the text the save wrote, split at a NUL.
    {"savelosses", FuzzSaveLosses},
    // Files the program writes and reads back: a GROMOS job's coordinates,
    // a molecular surface's triangles, the loop-database tools' databases,
    // a peptide fit's scan.
    {"gromos", FuzzGromosCoords}, {"triangles", FuzzSurfaceTriangles}, {"looptools", FuzzLoopTools},
    {"fitscan", FuzzFitScan},
};
const int fuzzTargetCount = int(sizeof fuzzTargets / sizeof *fuzzTargets);
