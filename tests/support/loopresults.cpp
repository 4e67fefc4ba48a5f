/*
 * Picks one line out of a loop result file for a callback, and renders a layer's atoms as text at
 * file precision.
 */
#include "support/loopresults.h"
#include <gtest/gtest.h>
#include <cstdint>
#include "building/loopsearch.h"
#include "model/layers.h"

namespace {

void ApplyOpenLine(FILE *f, short kind, size_t index, void (*apply)(FILE *, const char *, long)) {
  uint32_t count = 0;
  ASSERT_EQ(0, OpenLoopResultFile(f, kind, &count));
  ASSERT_LT(index, count);
  char line[1024];
  long start = 0;
  for (size_t i = 0; i <= index; i++) {
    // Taken before each read, so it ends as the offset of the wanted line itself: for index 2,
    // three lines are read and start is where the third begins.
    start = ftell(f);
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  }
  apply(f, line, start);
}

}  // namespace

void ApplyLoopResultLine(const std::string &path, short kind, size_t index,
                         void (*apply)(FILE *file, const char *line, long lineStart)) {
  FILE *f = fopen(path.c_str(), "r+");
  ASSERT_NE(f, nullptr);
  // A fatal assertion in the helper returns only from the helper, so the file is still closed
  // here.
  ApplyOpenLine(f, kind, index, apply);
  fclose(f);
}

std::string LayerAsWritten(short layer) {
  std::string text;
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    for (int a = 0; a < AllAtoms(G); a++) {
      const Point3D p = GroupAtoms(G)[a];
      char xyz[64];
      if (IsMissing(p)) snprintf(xyz, sizeof xyz, "%s %s %d missing\n", G->name, G->number, a);
      else snprintf(xyz, sizeof xyz, "%s %s %d %8.3f%8.3f%8.3f\n", G->name, G->number, a, p.x, p.y, p.z);
      text += xyz;
    }
  }
  return text;
}
