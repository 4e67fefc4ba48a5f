// The question dialogs of the commands and the renaming of layer components.
#include "windows/questions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "TextUtils.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "windows/dialogkit.h"
#include "windows/messages.h"

// The disable bit is masked off, so an item compares by its kind alone whether or not it is
// enabled.
static short ItemKind(DialogPtr d, short item) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, item, &type, &h, &r);
  return short(type & ~itemDisable);
}

// Check boxes toggle; a radio button switches off the radios numbered next
// to it (its group).
static void ToggleOnHit(DialogPtr d, short item) {
  short kind = ItemKind(d, item);
  if (kind == ctrlItem + chkCtrl) {
    SetItemValue(d, item, short(!GetItemValue(d, item)));
  } else if (kind == ctrlItem + radCtrl) {
    short count = CountDITL(d);
    // The group ends at the first neighbour that is not a radio button, so two groups need some
    // other item numbered between them. With radios 4 to 7, a hit on 5 clears 4, then 6 and 7, and
    // last sets 5.
    for (short i = item - 1; i >= 1 && ItemKind(d, i) == ctrlItem + radCtrl; i--) SetItemValue(d, i, 0);
    for (short i = item + 1; i <= count && ItemKind(d, i) == ctrlItem + radCtrl; i++) SetItemValue(d, i, 0);
    SetItemValue(d, item, 1);
  }
}

// Gives the place within the group, not the item number: item 6 of 4 to 7 gives 2. With none on it
// gives 0, the same as the first button.
static short CheckedRadio(DialogPtr d, short first, short last) {
  for (short i = first; i <= last; i++)
    if (GetItemValue(d, i)) return short(i - first);
  return 0;
}

// Shows the dialog and runs it until OK or Cancel, toggling checks and radios.
static short RunOkCancel(DialogPtr d, ModalFilterUPP filter = nullptr) {
  // The window is shown only here, so callers fill their items beforehand and the user never sees
  // them empty.
  ShowWindow(d);
  return RunDialogUntil(d, filter, 2, ToggleOnHit);
}

short AskNeighborRadius(bool) {
  DialogRun run;
  DialogPtr d = BeginDialogRun(135, &run);
  if (!d) return 1;
  // Actions 0 to 3 map to radio items 4 to 7; a larger value falls back to the first button.
  SetItemValue(d, short(4 + (neighbourAction <= 3 ? neighbourAction : 0)), 1);
  SetItemReal(neighbourRadius, d, 8);
  SetItemValue(d, 10, neighbourAllLayers);
  SelectDialogItemText(d, 8, 0, 32767);
  short hit = RunOkCancel(d);
  if (hit == 1) {
    // The inverse of the mapping used when filling: item 4 stores 0, item 7 stores 3.
    neighbourAction = uint16_t(CheckedRadio(d, 4, 7));
    GetItemRealKeep(d, 8, &neighbourRadius);
    neighbourAllLayers = uint8_t(GetItemValue(d, 10));
  }
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

// With at most two layers there is no choice to make, so the pair is set to 0 and 1. The pair is
// settled before the dialog begins and stays so even after Cancel.
short AskRmsOptions() {
  if (lastLayerIndex <= 1) {
    rmsLayerA = 0;
    rmsLayerB = 1;
  } else {
    // The pair offered is two layers, as with two: the current layer may be
    // the reference itself.
    if (rmsLayerA < 0 || rmsLayerA > lastLayerIndex) rmsLayerA = 0;
    // Replaces a second layer that is out of range or equal to the first: a pair of 2 and 2
    // becomes 2 and 0, and 0 and 0 becomes 0 and 1.
    if (rmsLayerB < 0 || rmsLayerB > lastLayerIndex || rmsLayerB == rmsLayerA) rmsLayerB = rmsLayerA == 0 ? 1 : 0;
  }
  DialogRun run;
  DialogPtr d = BeginDialogRun(138, &run);
  if (!d) return 1;
  currentDialogId = 138;
  // Both popups get their drawing procedure before the window is shown, so they are there from its
  // first drawing.
  InstallUserItem(d, 11, DrawDialogPopup);
  InstallUserItem(d, 12, DrawDialogPopup);
  SetItemValue(d, short(6 + (fitAtomSet <= 3 ? fitAtomSet : 0)), 1);
  short hit = RunOkCancel(d, RmsPopupFilter);
  // A layer fitted onto itself or compared with itself would change nothing
  // but its edit mark.
  const bool sameLayer = hit == 1 && lastLayerIndex > 0 && rmsLayerA == rmsLayerB;
  // The atom set is stored only when the pair is accepted; a refused pair counts as Cancel for the
  // caller.
  if (hit == 1 && !sameLayer) fitAtomSet = uint16_t(CheckedRadio(d, 6, 9));
  // The dialog is closed before the message below appears.
  EndDialogRun(&run);
  if (sameLayer)
    ShowMessage("Please choose two different layers: a layer cannot be fitted onto or compared with itself.", false);
  return hit == 1 && !sameLayer ? 0 : 1;
}

// ParamText takes Pascal strings and fills the placeholders ^0 to ^3. The last two get an empty
// string, so no text from an earlier dialog remains in them.
static void ParamTexts(const char *p0, const char *p1) {
  Str255 a, b, none = {0};
  CopyCStringToPascal(p0, a);
  CopyCStringToPascal(p1, b);
  ParamText(a, b, none, none);
}

// The value is both the number offered and the result; it is written only after OK. Longer titles
// and labels are cut to the 127 characters that fit the buffers.
short AskReal(const char *title, const char *label, double *value) {
  char t[128], l[128];
  snprintf(t, sizeof t, "%s", title);
  snprintf(l, sizeof l, "%s", label);
  // Set before the dialog begins, so its static texts already have their replacements when they
  // are drawn.
  ParamTexts(t, l);
  DialogRun run;
  DialogPtr d = BeginDialogRun(142, &run);
  if (!d) return 1;
  SetItemReal(*value, d, 4);
  SelectDialogItemText(d, 4, 0, 32767);
  short hit = RunOkCancel(d);
  if (hit == 1) GetItemRealKeep(d, 4, value);
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

short AskFindSequence() {
  DialogRun run;
  DialogPtr d = BeginDialogRun(152, &run);
  if (!d) return 1;
  SetItemText(d, 4, findSequenceText);
  SelectDialogItemText(d, 4, 0, 32767);
  short hit = RunOkCancel(d);
  if (hit == 1) {
    GetItemText(d, 4, findSequenceText, sizeof findSequenceText);
    // Only letters change case; '?' and every other sign keep their meaning.
    for (char *c = findSequenceText; *c; c++)
      if (*c >= 'a' && *c <= 'z') *c = char(*c - 32);
  }
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

short AskTransformMatrix() {
  DialogRun run;
  DialogPtr d = BeginDialogRun(155, &run);
  if (!d) return 1;
  // Element i sits in item 4 + i, so the twelve numbers take items 4 to 15 and the check boxes
  // follow at 16 and 17.
  for (short i = 0; i < 12; i++) SetItemReal(transformMatrix[i], d, short(4 + i));
  SetItemValue(d, 16, matrixAllLayers);
  SetItemValue(d, 17, matrixReverse);
  SelectDialogItemText(d, 4, 0, 32767);
  short hit = RunOkCancel(d);
  if (hit == 1) {
    // Each field is read on its own: an emptied one keeps its old element while the others change.
    for (short i = 0; i < 12; i++) GetItemRealKeep(d, short(4 + i), &transformMatrix[i]);
    matrixAllLayers = uint8_t(GetItemValue(d, 16));
    matrixReverse = uint8_t(GetItemValue(d, 17));
  }
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

// Hands the operator back as typed, without checking its form. After Cancel, or when the dialog
// cannot be opened, the caller's text is untouched.
short AskSymmetryOperator(char *text, size_t size) {
  ParamTexts("Build Symmetry", "Type a Symmetry operator such as:  x+1/2,y,-z+1/2");
  DialogRun run;
  DialogPtr d = BeginDialogRun(158, &run);
  if (!d) return 1;
  SetItemText(d, 4, "");
  SelectDialogItemText(d, 4, 0, 32767);
  short hit = RunOkCancel(d);
  if (hit == 1) GetItemText(d, 4, text, size);
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

// Unlike the other questions, 0 here means that nothing was chosen, and a missing dialog gives it
// too; any other result is the button that says how to fetch the entry.
short AskImportName(char *name, size_t size, short dialogID) {
  DialogRun run;
  DialogPtr d = BeginDialogRun(dialogID, &run);
  if (!d) return 0;
  SelectDialogItemText(d, 4, 0, 32767);
  ShowWindow(d);
  short hit = 0;
  for (;;) {
    ModalDialog(StandardDialogFilter, &hit);
    // Several buttons end this dialog, not just OK and Cancel. Other hits, such as one in the name
    // field, go round again.
    if (hit == 1 || hit == 2 || hit == 5 || hit == 6 || hit == 8 || hit == 9) break;
  }
  // The name must be read while the dialog still exists; after Cancel the caller's buffer stays as
  // it was.
  if (hit != 2) GetItemText(d, 4, name, size);
  EndDialogRun(&run);
  if (hit == 2) return 0;
  // The local-PDB button is the default here: items 1 and 5 trade codes.
  if (dialogID == 168 && (hit == 1 || hit == 5)) hit = short(hit == 1 ? 5 : 1);
  return hit;
}

short AskModelCount() {
  DialogRun run;
  DialogPtr d = BeginDialogRun(160, &run);
  if (!d) return 1;
  SetItemInt(nmrModelsToLoad, d, 4);
  SelectDialogItemText(d, 4, 0, 32767);
  short hit = RunOkCancel(d);
  if (hit == 1) {
    // Read as a long so that the range can be tested before narrowing: 70000 cast straight to 16
    // bits would become 4464. A number out of range leaves the old count in place.
    long n = nmrModelsToLoad;
    GetItemIntKeep(d, 4, &n);
    if (n >= 0 && n <= 65535) nmrModelsToLoad = uint16_t(n);
  }
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

short AskPhiPsi(double *phi, double *psi, double *omega) {
  DialogRun run;
  DialogPtr d = BeginDialogRun(144, &run);
  if (!d) return 1;
  // The fields start blank instead of showing the values passed in, so each angle left blank keeps
  // what the caller put there.
  for (short i = 4; i <= 6; i++) SetItemText(d, i, "");
  SelectDialogItemText(d, 4, 0, 32767);
  short hit = RunOkCancel(d);
  if (hit == 1) {
    GetItemRealKeep(d, 4, phi);
    GetItemRealKeep(d, 5, psi);
    GetItemRealKeep(d, 6, omega);
  }
  EndDialogRun(&run);
  return hit == 1 ? 0 : 1;
}

// ---- Renaming and renumbering ----------------------------------------------------

short RenumberSelectedGroups(short layer, unsigned short first) {
  if (layer < 0 || layer > lastLayerIndex) return 1;
  Layer *l = &layerTable[layer];
  uint16_t start = 0, count = 0;
  while (start < l->groupCount && !(l->groups[start]->flags & kGroupSelected)) start++;
  while (start + count < l->groupCount && (l->groups[start + count]->flags & kGroupSelected)) count++;
  // Nothing selected is no error: there is simply nothing to number.
  if (!count) return 0;
  // Tests the last number of the run before any group is changed, so a refusal leaves all of them
  // as they were. Starting at 9990, 10 groups end at 9999 and pass, while 11 would reach 10000.
  if (unsigned(first) + count - 1 > kHighestGroupNumber) {
    ShowMessageNumber("Cannot renumber: the numbers of the selected groups would pass", long(kHighestGroupNumber),
                      false);
    return 1;
  }
  // Only the first unbroken run is numbered: with groups 3, 4 and 7 selected, 3 and 4 get new
  // numbers and 7 keeps its own.
  for (uint16_t i = 0; i < count; i++)
    snprintf(l->groups[start + i]->number, sizeof l->groups[0]->number, "%u", unsigned(first + i));
  return 0;
}

void RenameLayerComponents() {
  short layer = controlLayer;
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer *l = &layerTable[layer];
  DialogRun run;
  DialogPtr d = BeginDialogRun(146, &run);
  if (!d) return;
  SetItemText(d, 4, l->name);
  // A dash stands for no change: on reading back, a chain or number field that is empty or begins
  // with a dash is ignored.
  SetItemText(d, 5, "-");
  SetItemText(d, 6, "-");
  SelectDialogItemText(d, 4, 0, 32767);
  short hit = RunOkCancel(d);
  if (hit == 1) {
    char name[sizeof l->name], chain[8], number[32];
    GetItemText(d, 4, name, sizeof name);
    GetItemText(d, 5, chain, sizeof chain);
    GetItemText(d, 6, number, sizeof number);
    snprintf(l->name, sizeof l->name, "%s", name);
    // The current file name follows the layer's name.
    snprintf(currentFileName, sizeof currentFileName, "%s", name);
    bool used = false;
    // One character is the whole chain name, so "AB" sets chain A. It goes to every selected
    // group, while the numbering below covers only the first run of them.
    if (chain[0] && chain[0] != '-') {
      for (uint16_t g = 0; g < l->groupCount; g++)
        if (l->groups[g]->flags & kGroupSelected) l->groups[g]->chain = chain[0];
      used = true;
    }
    if (number[0] && number[0] != '-') {
      // Kept as a long until the range is checked, since the cast to unsigned short would wrap a
      // large number into an acceptable one.
      long n = GetItemInt(d, 6);
      // Text that is no number would otherwise renumber from 0.
      if (number[0] < '0' || number[0] > '9' || n > long(kHighestGroupNumber)) {
        ShowMessageNumber("Group numbers go from 0 to", long(kHighestGroupNumber), false);
      } else if (RenumberSelectedGroups(layer, (unsigned short)n) == 0) {
        used = true;
      }
    }
    if (used) {
      // The labels are dropped once a chain or number has been applied. Pointer and count are
      // cleared with them, so no later use reaches the freed memory.
      free(l->labels);
      l->labels = nullptr;
      l->labelCount = 0;
    }
  }
  EndDialogRun(&run);
}

// With orSpecial set, groups of code 'X' pass as well as those of the hetero code.
static bool IsSelectedHetero(const Group *g, bool orSpecial) {
  return (g->flags & kGroupSelected) && (g->code == kHeteroCode || (orSpecial && g->code == 'X'));
}

short CheckSelectedHetatms(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return 1;
  Layer *l = &layerTable[layer];
  // -1 marks that no hetero group has been met, which a count of 0 could not do.
  int atoms = -1;
  bool others = false;
  for (uint16_t g = 0; g < l->groupCount; g++) {
    const Group *gr = l->groups[g];
    if (!(gr->flags & kGroupSelected)) continue;
    if (!IsSelectedHetero(gr, true)) {
      others = true;
      continue;
    }
    // Comparing with the last count is enough, as all groups before it had the same one.
    if (atoms >= 0 && atoms != gr->atomCount) {
      ShowMessage("Sorry: All Selected HETATMs don't have the same number of atoms", false);
      return 1;
    }
    atoms = gr->atomCount;
  }
  if (atoms < 0) {
    ShowMessage("Sorry: no HETATMs selected", false);
    return 1;
  }
  // Other selected groups bring only this note; the result is still 0.
  if (others) ShowMessage("Note: Only HETATM will be considered.", false);
  return 0;
}

// The names of a list "NAME|NAME|...": up to 4 characters each, blank-padded.
static std::vector<std::string> SplitAtomNames(const std::string &list) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i < list.size()) {
    size_t bar = list.find('|', i);
    std::string n = list.substr(i, (bar == std::string::npos ? list.size() : bar) - i);
    // Blank text after the last bar is no name. A blank between two bars does count, so the names
    // after it keep their places: "CA||CB" gives three names, the second of four spaces.
    if (bar == std::string::npos && n.find_first_not_of(' ') == std::string::npos) break;
    // Pads and cuts alike: "C1" becomes "C1" and two blanks, and a five-letter name loses its last
    // letter.
    n.resize(4, ' ');
    names.push_back(n.substr(0, 4));
    if (bar == std::string::npos) break;
    i = bar + 1;
  }
  return names;
}

// The names of the first selected hetero group are offered for editing, and the edited list is
// then applied to every selected hetero group by atom position.
void RenameSelectedHetatms() {
  short layer = controlLayer;
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer *l = &layerTable[layer];
  int first = -1;
  for (uint16_t g = 0; g < l->groupCount && first < 0; g++)
    if (IsSelectedHetero(l->groups[g], false)) first = g;
  if (first < 0) return;
  const Group *head = l->groups[first];
  // Checked before the dialog opens, because a longer list would not fit its six fields of eight
  // names.
  if (head->atomCount > kHetNamesMax) {
    ShowMessageNumber("Sorry: the rename dialog holds the names of at most 48 atoms; atoms in this group:",
                      head->atomCount, false);
    return;
  }
  std::string list;
  for (uint16_t a = 0; a < head->atomCount; a++) {
    char name[8];
    // Exactly five characters for each atom, four of name and a bar, which is what lets the list
    // be cut at fixed places below.
    snprintf(name, sizeof name, "%-4.4s|", l->atomRecords[first][a].atomName);
    list += name;
  }
  DialogRun run;
  DialogPtr d = BeginDialogRun(163, &run);
  if (!d) return;
  char groupName[8];
  snprintf(groupName, sizeof groupName, "%.5s", head->name);
  SetItemText(d, 4, groupName);
  // Eight names of five characters make 40, so a cut always falls just after a bar. A group of 20
  // atoms gives 100 characters: fields of 40, 40 and 20, and three empty ones.
  const size_t piece = kHetNamesPerField * 5;
  for (int f = 0; f < kHetNameFields; f++)
    SetItemText(d, short(5 + f), f * piece < list.size() ? list.substr(f * piece, piece).c_str() : "");
  SelectDialogItemText(d, 4, 0, 32767);
  short hit = RunOkCancel(d);
  if (hit == 1) {
    char newName[8], field[256];
    GetItemText(d, 4, newName, sizeof newName);
    std::string joined;
    for (int f = 0; f < kHetNameFields; f++) {
      GetItemText(d, short(5 + f), field, sizeof field);
      // Joined without a separator: the bar that ends one field keeps its last name apart from the
      // first name of the next.
      joined += field;
    }
    std::vector<std::string> names = SplitAtomNames(joined);
    bool enough = true;
    // Every group is checked against the list before the first one is changed. Surplus names do no
    // harm, as each group takes only as many as it has atoms.
    for (uint16_t g = 0; g < l->groupCount; g++)
      if (IsSelectedHetero(l->groups[g], false) && l->groups[g]->atomCount > names.size()) enough = false;
    if (!enough) {
      // Renaming part of the atoms would leave a group half renamed.
      ShowMessage("Sorry: the list has fewer atom names than the groups have atoms; nothing was renamed.", false);
    } else {
      for (uint16_t g = 0; g < l->groupCount; g++) {
        Group *gr = l->groups[g];
        if (!IsSelectedHetero(gr, false)) continue;
        // The group name is cut to five characters, as it was when offered.
        snprintf(gr->name, sizeof gr->name, "%.5s", newName);
        for (uint16_t a = 0; a < gr->atomCount; a++)
          snprintf(l->atomRecords[g][a].atomName, sizeof l->atomRecords[g][a].atomName, "%s", names[a].c_str());
      }
    }
  }
  EndDialogRun(&run);
}
