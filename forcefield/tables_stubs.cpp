// Stand-in until the parameter tables are built: nothing to clear yet.
#include "forcefield/forcefield.h"

void InitForceFieldTables() {}
