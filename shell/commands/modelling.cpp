// The Dravek menu: the raw sequence to model, its Cordal alignment, the
// residues to ignore or lock, threading the model onto the reference, and
// the modelling service's web forms filled in and shown in the browser.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Quickdraw.h"
#include "Files.h"
#include "StandardFile.h"
#include "TextUtils.h"
#include "building/aligncolumns.h"
#include "building/alignedit.h"
#include "building/alignoutput.h"
#include "building/cordal.h"
#include "building/threadmodel.h"
#include "shell/commands/modelling.h"
#include "model/replacefile.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/notices.h"
#include "model/pdbwrite.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/userfiles.h"
#include "shell/launch.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "windows/generalprefs.h"

namespace {

// Carries out the Dravek menu. HandleModellingMenu looks up the model layer once and sends each
// item to a helper, to the group flags or to a setting. The two web forms work alike: a template
// file is copied character by character, each '$' is replaced according to its position, and the
// finished page is shown by LaunchBrowser. File names travel through the shared pathBuffer, so
// functions copy it to a local before calling anything else and put the page's path back just
// before the launch.
const char kNoBrowser[] = "environment variable 'QORTA_WWW' is not defined.";

// A name from a file or the user as one path component: no '/' and no "..".
std::string SafeComponent(const char *name) {
  std::string s;
  // A name "../a" becomes ".._a" here, and "_._a" after the next step.
  for (const char *p = name; *p; p++) s += *p == '/' ? '_' : *p;
  // Each pass turns the first dot of a pair into '_', so the loop ends: "..." goes to "_.." and
  // then "__.".
  for (size_t at; (at = s.find("..")) != std::string::npos;) s[at] = '_';
  return s.empty() ? std::string("model") : s;
}

// Text put into an HTML form: the characters that would end a field escaped.
void PutHtml(FILE *out, const char *text) {
  // Escaping character by character means the '&' of an entity written here is not escaped a
  // second time.
  for (const char *p = text; *p; p++) switch (*p) {
      case '&': fputs("&amp;", out); break;
      case '<': fputs("&lt;", out); break;
      case '>': fputs("&gt;", out); break;
      case '"': fputs("&quot;", out); break;
      default: fputc(*p, out);
    }
}

void Watch() {
  if (watchCursor) SetCursor(*watchCursor);
}

void LoadRawSequence() {
  // ModelLayer gives a negative index when there is no model, so a second raw sequence is refused
  // here.
  if (ModelLayer() >= 0) {
    ShowMessage("Sorry, you can't load more than one raw seq at the same time", false);
    return;
  }
  // The mode is set only for the duration of this load and cleared afterwards, so later loads do
  // not run in it.
  sequenceLoadMode = 1;
  LoadStructureFiles(kLoadSequence, true, true);
  sequenceLoadMode = 0;
}

void SaveCordal() {
  if (ModelLayer() < 0) {
    ShowMessage("Sorry, to save a Cordal Alignment, your workspace must contain at least one template and one "
                "sequence to model",
                false);
    return;
  }
  // A result of 0 means a name was chosen, and its path is then in pathBuffer; otherwise nothing
  // is written.
  if (ChooseFileToSave(5) == 0) SaveCordalAlignment(pathBuffer);
}

void UpdateThreadingNow() {
  const short model = ModelLayer();
  if (model < 0) {
    ShowMessage("Sorry, you need to load a raw sequence first", false);
    return;
  }
  ThreadModelOnReference(referenceLayer, model);
}

// Threads the model onto the reference and saves it as a PDB file: the
// preliminary model the modelling service starts from.
void BuildPreliminaryModel() {
  const short model = ModelLayer();
  if (model < 0) {
    ShowMessage("Sorry, you need to load a raw sequence first", false);
    return;
  }
  // The reference must be a loaded layer other than the model, since the model cannot be threaded
  // onto itself.
  if (referenceLayer < 0 || referenceLayer > lastLayerIndex || referenceLayer == model) {
    ShowMessage("Sorry, you need a template (the reference layer) to build a model on", false);
    return;
  }
  // Threading comes before the save dialog, so cancelling the dialog still leaves the model
  // threaded.
  ThreadModelOnReference(referenceLayer, model);
  // The layer name may hold a '/', so it is reduced to one path component: "a/b" becomes "a_b".
  snprintf(currentFileName, sizeof currentFileName, "%s", SafeComponent(layerTable[model].name).c_str());
  if (ChooseFileToSave(0) != 0) return;
  char path[kPathSize];
  snprintf(path, sizeof path, "%s", pathBuffer);
  WritePDBLayer(model, path, true, false, 0, false);
}

}  // namespace

// The form is read from its current position to the end and stays open; closing it is the caller's
// job.
short FillTemplateForm(const char *path, FILE *form) {
  FILE *out = CreateFreshFile(path);
  if (!out) {
    ShowMessage("Cannot write temporary file", false);
    return 1;
  }
  int fields = 0;
  // c is an int so that EOF stays distinct from every byte value.
  for (int c; (c = fgetc(form)) != EOF;) {
    if (c != '$') {
      fputc(c, out);
      continue;
    }
    // Every '$' counts, including one meant as plain text in the form, which would shift the
    // fields after it. Without settings the first field is left empty but still counts.
    fields++;
    if (fields == 1 && modelServiceSettings) PutHtml(out, modelServiceSettings->templatePage);
    if (fields == 2) WriteModelFasta(out);
  }
  fclose(out);
  return 0;
}

void FindTemplates() {
  if (!browserCommand[0]) {
    ShowMessage(kNoBrowser, false);
    return;
  }
  FILE *form = fopen(MakeDataPath("_stuff_", nullptr, "DK_templ.htm"), "r");
  if (!form) {
    ShowMessage("Cannot open Dravek template form: \"DK_templ.htm\"", false);
    return;
  }
  Watch();
  // This call is made for the path it leaves in pathBuffer. The form has to be open by now,
  // because its own path was built the same way.
  MakeDataPath("usrstuff", nullptr, "temp-000.htm");
  char path[kPathSize];
  snprintf(path, sizeof path, "%s", pathBuffer);
  if (FillTemplateForm(path, form) == 0) {
    // LaunchBrowser takes no argument, so the page to show is handed over in pathBuffer.
    snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
    LaunchBrowser();
  }
  fclose(form);
  InitCursor();
}

void SubmitModellingRequest() {
  if (!modelServiceSettings) return;
  if (!browserCommand[0]) {
    ShowMessage(kNoBrowser, false);
    return;
  }
  // The form is opened before the user is asked for a name, so a missing form is reported at once.
  // Each return from here on has to close it.
  FILE *form = fopen(MakeDataPath("_stuff_", nullptr, "DK_req.htm"), "r");
  if (!form) {
    ShowMessage("Cannot open Dravek submission form: \"DK_req.htm\"", false);
    return;
  }
  Str255 prompt, name;
  CopyCStringToPascal("Modelling request name:", prompt);
  CopyCStringToPascal("tmp.htm", name);
  SFReply reply;
  SFPutFile(Point{-1, -1}, prompt, name, nullptr, &reply);
  FSSpec spec;
  char chosen[kPathSize];
  if (!reply.good) {
    fclose(form);
    return;
  }
  OSErr err = FSMakeFSSpec(reply.vRefNum, 0, reply.fName, &spec);
  // fnfErr is accepted because a new file does not exist yet; the spec is still filled in and can
  // be turned into a path.
  if ((err != noErr && err != fnfErr) || FSSpecToUnixPath(&spec, chosen, sizeof chosen) != noErr) {
    fclose(form);
    ShowMessage("Cannot make the path of the file to save.", false);
    return;
  }
  Watch();
  char file[kPathSize], folder[kPathSize];
  SplitPath(chosen, file, folder);
  // For a chosen "run1.htm" the request is named "run1" and the project becomes "proj_run1.pdb" in
  // the same folder.
  StripExtension(file);
  const std::string request = SafeComponent(file);
  const std::string project = std::string(folder) + "/proj_" + request + ".pdb";
  // Any earlier project of that name is removed first, so the write does not start on an existing
  // file.
  unlink(project.c_str());
  WritePDBLayer(0, project.c_str(), true, true, 0, true);
  std::string temp;
  // The page is written under a temporary name and takes the chosen one only in
  // FinishReplacementOrSay. The browser starts only if that returns 0.
  FILE *out = OpenReplacementOrSay(chosen, &temp);
  if (out) {
    int fields = 0;
    for (int c; (c = fgetc(form)) != EOF;) {
      if (c != '$') {
        fputc(c, out);
        continue;
      }
      // The form must hold its '$' marks in exactly this order: request page, e-mail, user name,
      // request name, project path.
      switch (++fields) {
        case 1: PutHtml(out, modelServiceSettings->requestPage); break;
        case 2: PutHtml(out, modelServiceSettings->email); break;
        case 3: PutHtml(out, modelServiceSettings->userName); break;
        case 4: PutHtml(out, request.c_str()); break;
        case 5: PutHtml(out, project.c_str()); break;
        default: break;  // later fields are dropped
      }
    }
    if (FinishReplacementOrSay(out, temp, chosen) == 0) {
      snprintf(pathBuffer, sizeof pathBuffer, "%s", chosen);
      LaunchBrowser();
    }
  }
  fclose(form);
  InitCursor();
}

void HandleModellingMenu(short item) {
  const short model = ModelLayer();
  // The case numbers are positions in the menu, so moving an item means changing them here;
  // numbers without a case do nothing.
  switch (item) {
    case 1: LoadRawSequence(); break;
    case 2:
      if (model >= 0)
        LoadCordalAlignment();
      else
        ShowMessage("Sorry, you must load a raw amino-acids sequence before loading a Cordal Alignment", false);
      break;
    case 3: SaveCordal(); break;
    case 5:
    case 6:
      // Item 5 sets the ignored mark and item 6 clears it. The redraw is needed only while ignored
      // residues are shown as stars.
      MarkIgnoredResidues(controlLayer, item == 5);
      if (showIgnoredAsStar) redrawFlags |= 0x4;
      break;
    case 7:
      showIgnoredAsStar = !showIgnoredAsStar;
      redrawFlags |= 0x4;
      break;
    case 9:
      SetGroupFlagWhere(controlLayer, kGroupSelected, kGroupLocked);
      redrawFlags |= 0x4;
      break;
    case 10:
      // The mask has every bit set except kGroupLocked, so the other flags of the selected groups
      // survive.
      MaskGroupFlagWhere(controlLayer, kGroupSelected, ~uint32_t(kGroupLocked));
      redrawFlags |= 0x4;
      break;
    case 12: ShowMessage("In development.", false); break;
    case 13: BuildPreliminaryModel(); break;
    case 14: ShowMessage("In development", false); break;
    case 16:
      if (modelServiceSettings) modelServiceSettings->updateThreading = !modelServiceSettings->updateThreading;
      break;
    case 17: UpdateThreadingNow(); break;
    case 18:
      if (modelServiceSettings) modelServiceSettings->colourByThreading = !modelServiceSettings->colourByThreading;
      break;
    case 20:
      if (!modelServiceSettings || !modelServiceSettings->templatePage[0])
        ShowMessage("You need to set the address of your Template server in the \"Dravek Preferences\" dialog "
                    "before looking for templates",
                    false);
      else if (model >= 0)
        FindTemplates();
      else
        ShowMessage("Sorry, you must load a raw amino-acids sequence before looking for Tembra templates", false);
      break;
    case 21:
      if (!modelServiceSettings || !modelServiceSettings->userName[0] || !modelServiceSettings->email[0] ||
          !modelServiceSettings->requestPage[0]) {
        ShowMessage("You need to set your name and e-mail address in the \"Dravek Preferences\" dialog before "
                    "submitting a modelling request",
                    false);
        // The request is not resumed after the dialog; the user has to choose the item again.
        EditModellingPrefs();
      } else if (model >= 0) {
        // The request carries the model as threaded on the template now.
        if (referenceLayer >= 0 && referenceLayer != model) ThreadModelOnReference(referenceLayer, model);
        SubmitModellingRequest();
      } else {
        ShowMessage("Before sending a request, you need to load the raw sequence to be modelled, and align it at "
                    "best against your template in the \"Align Window\".",
                    false);
      }
      break;
    default: break;
  }
}
