// Chain tables and homo-multimer chain linking.
#include "building/chains.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "building/aligncolumns.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/notices.h"
#include "windows/alignwindow.h"

// Records where the chains of a layer start, and makes later chains repeat the alignment columns
// of the first one. The chain table and the linking are independent: LinkChains finds the starts
// again from the chain letters, through LinkPartners, which also pairs each group with its
// counterpart in the next chain. Both the model and the reference must pass that pairing before
// flags or columns change; then the columns are carried from chain to chain along the pairs.
uint8_t multimerMode = 0;

void DetectChains(short layer) {
  Layer &L = layerTable[layer];
  free(L.chains);
  L.chains = nullptr;
  L.chainCount = 0;
  std::vector<ChainEntry> table;
  char previous = 0;
  for (uint32_t i = 0; i < L.groupCount; i++) {
    // The test for group 0 opens the first chain even when its letter equals the initial value of
    // previous.
    if (i == 0 || L.groups[i]->chain != previous) table.push_back({uint16_t(i), -1});
    previous = L.groups[i]->chain;
  }
  // The closing entry gives the last chain an end like the others: letters A, A, B give entries 0,
  // 2, 3 and a chainCount of 2. An empty layer gets this entry alone and a count of 0.
  table.push_back({uint16_t(L.groupCount), -1});
  auto *chains = static_cast<ChainEntry *>(malloc(table.size() * sizeof(ChainEntry)));
  if (!chains) {
    ShowMessage("not enough memory for chain detection", false);
    return;
  }
  memcpy(chains, table.data(), table.size() * sizeof(ChainEntry));
  L.chains = chains;
  L.chainCount = uint16_t(table.size() - 1);
}

void LinkChainRun(short layer, uint16_t first, uint16_t last) {
  Layer &L = layerTable[layer];
  // The 32-bit counter can pass a last of 65535 without wrapping round.
  for (uint32_t i = first; i <= last && i < L.groupCount; i++) {
    Group *g = L.groups[i];
    if (i == first) g->flags = (g->flags | kGroupLinkedNext) & ~uint32_t(kGroupLinkedPrev);
    else if (i == last) g->flags = (g->flags | kGroupLinkedPrev) & ~uint32_t(kGroupLinkedNext);
    else g->flags |= kGroupLinkedPrev | kGroupLinkedNext;
  }
  redrawFlags |= 0x1;
}

namespace {

constexpr int kMaxLinkedChains = 63;

// Chain starts of layer (closing start included) with every link word reset;
// each group of a chain gets its partner in the next chain as link word.
// Empty on refusal (after its message).
std::vector<uint32_t> LinkPartners(short layer) {
  Layer &L = layerTable[layer];
  std::vector<uint32_t> starts;
  for (uint32_t i = 0; i < L.groupCount; i++) {
    // 0xFFFF means no partner; the groups of the last chain keep it.
    L.groups[i]->chainLink = 0xFFFF;
    if ((i == 0 || L.groups[i]->chain != L.groups[i - 1]->chain) && starts.size() < kMaxLinkedChains) starts.push_back(i);
  }
  starts.push_back(L.groupCount);
  // The closing start is counted too, so two chains make three entries.
  if (starts.size() < 3) {
    ShowMessage("Sorry: can't do that as there is only one chain.", false);
    return {};
  }
  for (size_t c = 0; c + 2 < starts.size(); c++) {
    uint32_t a = starts[c], b = starts[c + 1];
    for (; a < starts[c + 1]; a++, b++) {
      // The bound is tested first, so a next chain that is too short is refused before a group
      // beyond it is compared.
      if (b >= starts[c + 2] || strncmp(L.groups[a]->name, L.groups[b]->name, 3) != 0) {
        ShowMessage("Sorry: can't do that as all chains of do not have exactly the same sequence.", false);
        return {};
      }
      L.groups[a]->chainLink = uint16_t(b);
    }
  }
  return starts;
}

}  // namespace

bool LinkChains() {
  short model = -1;
  for (int l = 0; l <= lastLayerIndex && model < 0; l++)
    if (layerTable[l].flags & kLayerRawSequence) model = short(l);
  if (model < 0 || lastLayerIndex < 1) {
    ShowMessage("Sorry: to link chains while modelling you need to have a raw seq and a template.", false);
    return true;
  }
  short layers[2] = {model, referenceLayer};
  std::vector<uint32_t> starts[2];
  for (int k = 0; k < 2; k++) {
    starts[k] = LinkPartners(layers[k]);
    if (starts[k].empty()) return true;
  }
  int width = 0;
  for (int k = 0; k < 2; k++) {
    const Layer &L = layerTable[layers[k]];
    width = std::max<int>(width, L.groups[starts[k][1] - 1]->alignColumn);
  }
  for (size_t c = 0; c + 1 < starts[0].size(); c++) LinkChainRun(model, uint16_t(starts[0][c]), uint16_t(starts[0][c + 1] - 1));
  for (int k = 0; k < 2; k++) {
    Layer &L = layerTable[layers[k]];
    int lastSet = -1;
    // Chains go in order because each copies columns the previous pass has just set. With
    // first-chain columns 0 to 2, width is 2, the second chain gets 3 to 5, the third 6 to 8, and
    // alignLength becomes 9.
    for (size_t c = 0; c + 2 < starts[k].size(); c++)
      for (uint32_t a = starts[k][c]; a < starts[k][c + 1]; a++) {
        Group *partner = L.groups[L.groups[a]->chainLink];
        partner->alignColumn = int16_t(L.groups[a]->alignColumn + width + 1);
        lastSet = partner->alignColumn;
      }
    if (lastSet >= 0) L.alignLength = uint16_t(lastSet + 1);
  }
  SetAlignScrollRange();
  return false;
}
