// The energy driver: PrepareEnergy, RestoreAfterEnergy and ComputeEnergy with
// its per-residue report in the user folder.
#include "forcefield/energydriver.h"
#include "forcefield/filehydrogens.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Quickdraw.h"
#include "building/residueenergies.h"
#include "building/termini.h"
#include "forcefield/energy.h"
#include "forcefield/energypairs.h"
#include "forcefield/forcefield.h"
#include "model/distance.h"
#include "model/progressgate.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/notices.h"

double emStep = 0.01;
char energyReportPath[1024];
double energyRestraintSum;
int energyLeftOutAtoms;
char energyLeftOutResidues[256];

bool GroupSphere(const Group *g, Point3D *centre, double *radius) {
  const Point3D *p = GroupAtoms(g);
  Point3D lo = {1e30, 1e30, 1e30}, hi = {-1e30, -1e30, -1e30};
  int n = 0;
  for (uint16_t a = 0; a < AllAtoms(g); a++) {
    if (IsMissing(p[a])) continue;
    lo = {std::fmin(lo.x, p[a].x), std::fmin(lo.y, p[a].y), std::fmin(lo.z, p[a].z)};
    hi = {std::fmax(hi.x, p[a].x), std::fmax(hi.y, p[a].y), std::fmax(hi.z, p[a].z)};
    n++;
  }
  if (n == 0) return false;
  *centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  *radius = 0;
  for (uint16_t a = 0; a < AllAtoms(g); a++)
    if (!IsMissing(p[a])) *radius = std::fmax(*radius, std::sqrt(SquaredDistance(p[a], *centre)));
  return true;
}

namespace {

constexpr float kCap = 9.99999e7f;  // larger report values print as this

void ScaleCoordinates(short layer, double factor, bool takeReference) {
  Layer &L = layerTable[layer];
  for (int gi = 0; gi < L.groupCount; gi++) {
    Group *g = L.groups[gi];
    if (!g) continue;
    Point3D *p = GroupAtoms(g);
    for (uint16_t a = 0; a < AllAtoms(g); a++) {
      p[a] = {p[a].x * factor, p[a].y * factor, p[a].z * factor};
      if (!takeReference) continue;
      L.atomRecords[gi][a].force = {0, 0, 0};
      L.atomRecords[gi][a].referencePosition = p[a];
    }
  }
}

// Marks (kCutoffMark) the groups with an atom within radius of an atom of
// group g, g itself included, and clears the mark elsewhere.  It uses its own
// radius and leaves the selection and the neighbour settings alone.
void MarkCutoffPartners(short layer, uint16_t g, double radius) {
  Layer &L = layerTable[layer];
  for (int h = 0; h < L.groupCount; h++)
    if (L.groups[h]) L.groups[h]->flags &= ~kCutoffMark;
  const Group *G = L.groups[g];
  Point3D cg;
  double rg;
  if (!G || !GroupSphere(G, &cg, &rg)) return;
  L.groups[g]->flags |= kCutoffMark;
  const double r2 = radius * radius;
  for (int hi = 0; hi < L.groupCount; hi++) {
    Group *H = L.groups[hi];
    Point3D ch;
    double rh;
    if (!H || hi == g || !GroupSphere(H, &ch, &rh)) continue;
    if (std::sqrt(SquaredDistance(cg, ch)) > radius + rg + rh) continue;
    bool near = false;
    for (uint16_t a = 0; a < AllAtoms(G) && !near; a++) {
      const Point3D &pa = GroupAtoms(G)[a];
      if (IsMissing(pa)) continue;
      for (uint16_t b = 0; b < AllAtoms(H) && !near; b++) {
        const Point3D &pb = GroupAtoms(H)[b];
        if (IsMissing(pb)) continue;
        near = SquaredDistance(pa, pb) <= r2;
      }
    }
    if (near) H->flags |= kCutoffMark;
  }
}

float Capped(double v) {
  float f = float(v);
  return f < kCap ? f : kCap;  // a NaN fails the test too
}

// The seven per-group work arrays of a report run, in report column order.
enum { kBonds, kAngles, kTorsions, kImpropers, kLJ, kCoulomb, kRestraint, kColumns };

char Printable(char c) { return c ? c : ' '; }

// Counts the typed atoms of groups [first, end) that have no position and
// names their residues, into energyLeftOutAtoms and energyLeftOutResidues.
void CountLeftOutAtoms(short layer, uint16_t first, uint16_t end) {
  const Layer &L = layerTable[layer];
  energyLeftOutAtoms = 0;
  energyLeftOutResidues[0] = 0;
  std::string where;
  for (uint16_t g = first; g < end; g++) {
    const Group *G = L.groups[g];
    if (!G || G->topologySlot == kNoSlot) continue;
    int n = 0;
    for (uint16_t a = 0; a < AllAtoms(G); a++)
      if (L.atomRecords[g][a].forceFieldType != 0 && IsMissing(GroupAtoms(G)[a])) n++;
    if (n == 0) continue;
    energyLeftOutAtoms += n;
    char one[32];
    snprintf(one, sizeof one, "%s%.4s %c %.8s", where.empty() ? "" : ", ", G->name, Printable(G->chain), G->number);
    where += one;
  }
  if (where.size() >= sizeof energyLeftOutResidues) where = where.substr(0, sizeof energyLeftOutResidues - 4) + "...";
  snprintf(energyLeftOutResidues, sizeof energyLeftOutResidues, "%s", where.c_str());
}

// The head comments; withoutLJ notes that the Lennard-Jones column holds
// nothing because the non-bonded parameters could not be read.  The charges
// are not 43A1's: the charged side chains and chain ends are neutral
// groups, as in the in-vacuo 43B1 set, and the line says so.
void WriteReportHead(FILE *f, bool withoutLJ) {
  fputs("//Computations were done in vacuo with the GROMOS96 43A1 bonded and Lennard-Jones parameters and "
        "neutral charge groups for the charged side chains and chain ends (as the in-vacuo 43B1 set has them), "
        "without reaction field.\n"
        "//Reference: W.F. van Gunsteren et al., Biomolecular Simulation: The GROMOS96 Manual and User Guide,\n"
        "//vdf Hochschulverlag AG an der ETH Zuerich, Zuerich, Switzerland (1996).\n"
        "//When using those results, please mention that energy computations were done with the GROMOS96\n"
        "//implementation of Celvane.\n",
        f);
  if (withoutLJ)
    fputs("//The Lennard-Jones term was left out: the non-bonded parameters (nonbonds.prm, nbondsel.prm) "
          "could not be read.\n",
          f);
  if (energyLeftOutAtoms > 0)
    fprintf(f, "//%d atoms without coordinates were left out of every term, in: %s\n", energyLeftOutAtoms,
            energyLeftOutResidues);
}

void WriteSeparator(FILE *f) {
  fputs("//", f);
  for (int i = 0; i < 115; i++) fputc('-', f);
  fputc('\n', f);
}

// A residue's TOTAL: the float sum of its seven values, each but the
// restraint capped first, capped again.
float ResidueTotal(float *const columns[kColumns], uint16_t g) {
  float sum = 0;
  for (int c = 0; c < kColumns; c++) sum += c == kRestraint ? columns[c][g] : Capped(columns[c][g]);
  return Capped(sum);
}

// Residue lines and the totals line; each residue's TOTAL goes to energies
// (when given).
void WriteReportBody(FILE *f, short layer, uint16_t first, uint16_t end, float *const columns[kColumns],
                     const double sums[kColumns], float total, ResidueEnergy *energies) {
  const Layer &L = layerTable[layer];
  for (uint16_t g = first; g < end; g++) {
    const Group *G = L.groups[g];
    if (!G) continue;
    float v[kColumns];
    for (int c = 0; c < kColumns; c++) v[c] = c == kRestraint ? columns[c][g] : Capped(columns[c][g]);
    float sum = ResidueTotal(columns, g);
    if (energies) energies[g].energy = sum;
    char n[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 4 && G->name[i]; i++) n[i] = G->name[i];
    fprintf(f, "%c%c%c%c %c%4hu %12.3f%12.3f%12.3f%12.3f %12.2f %12.2f %12.4f // E=%12.3f\n", n[0], n[1], n[2], n[3],
            Printable(G->chain), (unsigned short)atoi(G->number), v[kBonds], v[kAngles], v[kTorsions],
            v[kImpropers], v[kLJ], v[kCoulomb], v[kRestraint], sum);
  }
  WriteSeparator(f);
  fprintf(f, "KJ/mol     %12.3f%12.3f%12.3f%12.3f %12.2f %12.2f %12.4f // E=", Capped(sums[kBonds]),
          Capped(sums[kAngles]), Capped(sums[kTorsions]), Capped(sums[kImpropers]), Capped(sums[kLJ]),
          Capped(sums[kCoulomb]), float(sums[kRestraint]));
  if (std::isfinite(total)) fprintf(f, "%12.3f\n", total);
  else fputs(" not a number: atoms lie on top of each other\n", f);
}

// Creates the report file: user folder, layer name (a '/' in it would leave
// the folder, so it becomes '_'), ".E" and the next report number whose name
// is free, its path into path.  Made new, never opened where a name exists:
// an earlier run's report is never written over, nor a link planted at a
// name followed.  Null when it cannot be made.
FILE *CreateReport(short layer, char *path, size_t size) {
  char name[64];
  snprintf(name, sizeof name, "%s", layerTable[layer].name);
  for (char *c = name; *c; c++)
    if (*c == '/') *c = '_';
  strcat(name, ".E");
  const size_t stem = strlen(name);
  for (;;) {
    name[stem] = 0;
    AppendInt(name, int(energyReportCounter + 1));
    energyReportCounter++;
    snprintf(path, size, "%s", MakeDataPath("usrstuff", "", name));
    const int fd = path[0] ? open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666) : -1;
    if (fd >= 0) {
      FILE *f = fdopen(fd, "w");
      if (!f) {
        close(fd);
        unlink(path);
      }
      return f;
    }
    if (errno != EEXIST) return nullptr;
  }
}

}  // namespace

short PrepareEnergy(short layer) {
  if (layer < 0 || layer > lastLayerIndex || !layerTable[layer].groups) return 1;
  Layer &L = layerTable[layer];
  // The terminal groups are the force field's own business, not an edit.
  const bool modified = L.modified;
  AddCTerminalOxygens(layer);
  AddNTerminalHydrogens(layer);
  L.modified = modified;
  if (L.flags & kLayerHydrogensStale) {
    BuildHydrogenTable(layer);
  } else {
    for (uint16_t g = 0; g < L.groupCount; g++) ClearGroupHydrogens(layer, g);
    for (uint16_t e = 0; e < L.hydrogenCount; e++) RestoreHydrogenPosition(layer, e);
  }
  emStep = 0.01;
  if (SetupForceField(layer) != 0) return 1;
  ScaleCoordinates(layer, 0.1, true);
  return 0;
}

short RestoreAfterEnergy(short layer) {
  if (layer < 0 || layer > lastLayerIndex || !layerTable[layer].groups) return 0;
  ScaleCoordinates(layer, 10, false);
  RebuildHydrogenEntries(layer);
  return 0;
}

void RebuildHydrogenEntries(short layer) {
  if (layer < 0 || layer > lastLayerIndex || !layerTable[layer].groups) return;
  // The table is rebuilt from the force-field hydrogens, sized afresh:
  // terminal groups may have been added since it was made.  A group gives at most one
  // entry per hydrogen slot and one for its amide.
  Layer &L = layerTable[layer];
  int count = 0;
  size_t bound = 0;
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]) bound += L.groups[g]->hydrogenSlots + 1u;
  size_t room = (bound / kHydrogenStep + 1) * kHydrogenStep;
  HydrogenEntry *sized = static_cast<HydrogenEntry *>(realloc(L.hydrogens, room * sizeof(HydrogenEntry)));
  if (!sized) {
    ShowMessage("Cannot Allocate Hydrogen table", false);
    return;
  }
  L.hydrogens = sized;
  for (uint16_t g = 0; g < L.groupCount; g++) AddGroupHydrogenEntries(layer, g, &count);
  L.hydrogenCount = uint16_t(count);
}

short CheckEnergyTotal(float total) {
  if (std::isfinite(total)) return 0;
  ShowMessage("The energy is not a finite number: atoms lie on top of each other (or nearly). No energy is shown.",
              false);
  return 1;
}

float ComputeEnergy(short layer, uint16_t first, uint16_t end, uint16_t flags) {
  if (layer < 0 || layer > lastLayerIndex || !layerTable[layer].groups) return 0;
  Layer &L = layerTable[layer];
  // An evaluation that moves nothing gives the file's hydrogens back after it.
  KeptFileHydrogens fileHydrogens;
  if ((flags & kEnergyPrepare) && (flags & kEnergyRestore)) KeepFileHydrogens(layer, &fileHydrogens);
  if (flags & kEnergyPrepare) {
    bool whole = first == 0 && end == L.groupCount;
    // Without a set-up there is nothing to compute, and the coordinates are
    // still in angstroms: no restore either.
    if (PrepareEnergy(layer) != 0) {
      PutBackFileHydrogens(layer, fileHydrogens);
      return 0;
    }
    if (whole) end = L.groupCount;
  }
  if (end > L.groupCount) end = L.groupCount;
  if (first > end) first = end;
  if (!L.energy) L.energy = static_cast<EnergyRecord *>(calloc(1, sizeof(EnergyRecord)));
  CountLeftOutAtoms(layer, first, end);

  double sums[kColumns] = {0, 0, 0, 0, 0, 0, 0};
  float *columns[kColumns] = {};
  float *block = nullptr;
  bool perGroup = (flags & (kEnergyReport | kEnergyStoreResidues)) != 0;
  if (perGroup) {
    block = static_cast<float *>(calloc(size_t(kColumns) * L.groupCount + 1, sizeof(float)));
    if (!block) {
      ShowMessage("Not enough memory for the energies of the residues", false);
      perGroup = false;
    }
    for (int c = 0; block && c < kColumns; c++) columns[c] = block + size_t(c) * L.groupCount;
  }
  FILE *report = nullptr;
  energyReportPath[0] = 0;
  if ((flags & kEnergyReport) && perGroup) {
    report = CreateReport(layer, energyReportPath, sizeof energyReportPath);
    if (!report) {
      ShowMessage("Cannot write file of computed Energies", false);
      energyReportPath[0] = 0;
    } else {
      WriteReportHead(report, (flags & kEnergyLennardJones) && (!nonBondParams || !nonBondSelection));
      WriteSeparator(report);
      fputs("//residue          bonds      angles      torsion    improper   nonBonded  electrostatic constraint //      "
            "TOTAL    \n",
            report);
      WriteSeparator(report);
    }
  }

  energyLayer = layer;
  ShowWatchCursor();
  for (uint16_t g = first; g < end; g++) {
    Group *G = L.groups[g];
    if (!G || G->topologySlot == kNoSlot || G->topologySlot >= topologySlotCapacity) continue;
    const TopologySlot &s = topologySlots[G->topologySlot];
    float e[kColumns] = {0, 0, 0, 0, 0, 0, 0};
    if (flags & kEnergyBonds) e[kBonds] = float(BondEnergy(layer, g, G, s.bonds));
    if (flags & kEnergyAngles) e[kAngles] = float(AngleEnergy(layer, g, G, s.angles));
    if (flags & kEnergyImpropers) e[kImpropers] = float(ImproperEnergy(layer, g, G, s.impropers));
    if (flags & kEnergyTorsions) e[kTorsions] = float(TorsionEnergy(layer, g, G, s.torsions));
    if (flags & kEnergyRestraint) e[kRestraint] = float(RestraintEnergy(layer, layer, g));
    for (int c = 0; c < kColumns; c++) {
      sums[c] += e[c];
      if (columns[c]) columns[c][g] += e[c];
    }
  }
  if (flags & kEnergyLennardJones) {
    uint16_t pairFlags = flags;
    if (neighbourCutoff == 0) pairFlags &= uint16_t(~kEnergyCutoff);
    // A kept pass stands for the walk below when it covers the same pairs:
    // the whole layer, no cut-off.  The minimiser keeps one for its run; a
    // single evaluation keeps one for itself, which costs far less than the
    // walk's pair lookups (the pairs' terms are the same; each residue gets
    // each of its pairs' energy halved, summed in double).
    const bool wholePass = first == 0 && end == L.groupCount && !(pairFlags & (kEnergyCutoff | kEnergyMarkedOnly));
    const bool withCoulomb = (pairFlags & kEnergyCoulomb) != 0;
    KeptNonBonded *k = keptNonBonded;
    KeptNonBonded once;
    if (wholePass && !(k && k->layer == layer && k->withCoulomb == withCoulomb) &&
        KeepNonBonded(layer, pairFlags, &once) == 0)
      k = &once;
    const bool kept = wholePass && k && k->layer == layer && k->withCoulomb == withCoulomb &&
                      KeptNonBondedEnergy(k, &sums[kLJ], &sums[kCoulomb], columns[kLJ], columns[kCoulomb]);
    for (uint16_t g = 0; !kept && g < L.groupCount; g++) {
      if (!L.groups[g]) continue;
      if ((pairFlags & kEnergyMarkedOnly) && !(L.groups[g]->flags & kCutoffMark)) continue;
      if (pairFlags & kEnergyCutoff) MarkCutoffPartners(layer, g, neighbourCutoff * 0.1);
      double coulomb = 0;
      sums[kLJ] += NonBondedEnergy(layer, g, first, end, pairFlags, &coulomb, columns[kLJ], columns[kCoulomb]);
      sums[kCoulomb] += coulomb;
    }
  }
  energyRestraintSum = sums[kRestraint];
  float total = float(sums[kBonds] + sums[kAngles] + sums[kTorsions] + sums[kImpropers] + sums[kLJ] + sums[kCoulomb]);

  // A report that could not be written leaves the record as it was.
  if ((flags & kEnergyReport) && !report && !(flags & kEnergyStoreResidues)) perGroup = false;
  // A total that is no number (atoms on top of each other) is never stored:
  // the old curve goes too, so nothing shows it as a result.
  const bool finite = std::isfinite(total);
  if (perGroup && L.energy && !finite) {
    free(L.energy->residueEnergies[kEnergyForceField]);
    L.energy->residueEnergies[kEnergyForceField] = nullptr;
    L.energy->energyTotals[kEnergyForceField] = 0;
  }
  if (perGroup && L.energy && finite) {
    // A fresh array every time: the layer may have gained terminal groups
    // since the last one was made.
    free(L.energy->residueEnergies[kEnergyForceField]);
    L.energy->residueEnergies[kEnergyForceField] =
        static_cast<ResidueEnergy *>(calloc(L.groupCount + 1u, sizeof(ResidueEnergy)));
    if (!L.energy->residueEnergies[kEnergyForceField]) {
      FreeEnergyRecord(L.energy);
      L.energy = nullptr;
    }
  }
  ResidueEnergy *stored = perGroup && L.energy && finite ? L.energy->residueEnergies[kEnergyForceField] : nullptr;
  if (report) {
    WriteReportBody(report, layer, first, end, columns, sums, total, stored);
    // A report cut short by a full disk is not shown as if it were whole.
    const bool failed = ferror(report) != 0;
    if (fclose(report) != 0 || failed) {
      unlink(energyReportPath);
      ShowMessage((std::string("Cannot write file: ") + energyReportPath).c_str(), false);
      energyReportPath[0] = 0;
    }
  } else if (stored) {
    for (uint16_t g = first; g < end; g++) stored[g].energy = ResidueTotal(columns, g);
  }
  if (stored) {
    energyPlotKind = kEnergyForceField;
    L.energy->energyTotals[kEnergyForceField] = total;
    SmoothResidueEnergies(layer, energySmoothing);
  }
  free(block);

  InitCursor();
  if (flags & kEnergyRestore) {
    RestoreAfterEnergy(layer);
    PutBackFileHydrogens(layer, fileHydrogens);
  }
  redrawFlags |= 0x1;
  constexpr char kReportIn[] = "The computed energies are in the file: ";
  if (energyReportPath[0] && (flags & kEnergyOneOfMany)) {
    if (OpenTextWindowOfSeries(energyReportPath) != 0)
      ShowSeriesNoteWhenIdle(kReportIn, "The computed energies are in the files: ", energyReportPath);
  } else if (energyReportPath[0] && OpenTextWindow(energyReportPath) != 0) {
    ShowMessage((std::string(kReportIn) + energyReportPath).c_str(), false);
  }
  return total;
}
