// How model, building, force-field and surface code tells the user
// something or asks a yes/no question: messages, the progress window and its
// cancel.  Declared here, below the windows that implement them (windows/),
// so that algorithms never include a window's header.
#pragma once

constexpr int kLongestMessage = 147;  // longest text of the message table

// Shows text (cut at 255 characters) with one OK button; fatal ends the
// program after the alert.  Returns the item hit (1).
short ShowMessage(const char *text, bool fatal);
// ShowMessage once the event loop is idle again, for a note at the end of
// work that runs while the program starts or the view is busy (a load).  At
// most eight wait; later ones, and one already waiting, are dropped.
void ShowMessageWhenIdle(const char *text);
// A note naming one of a series (the log of each load of many files) that
// the event loop shows once idle: lead followed by name.  While a note of
// the same lead still waits, the two become one: leadOfMany, the first name,
// " to " and this one (without the first's folder when it is the same), so
// that a command which meets the same case again and again says it once.
void ShowSeriesNoteWhenIdle(const char *lead, const char *leadOfMany, const char *name);
// As ShowMessage with "  (n)" after the text.
void ShowMessageNumber(const char *text, long n, bool fatal);
// True for Yes (the default: Return and Enter), false for No (Esc).
bool AskYesNo(const char *text);
// No is the default: Return, Enter and Esc answer No; true only for a
// click on Yes.
bool AskNoYes(const char *text);
// Text n of the message table, NUL included, into buf (at least
// kLongestMessage + 1 bytes); "Completion" for any number not in it.
void GetMessageText(char *buf, short n);
// Creates the window when needed and draws it afresh for kind.
void SetUpProgressWindow(short kind, double total, double current);
// Shows how far an operation is; 0 normally, 1 when the user holds the mouse
// button down (cancel).  Callers call it at most every 30 ticks.
short ShowProgress(short kind, double total, double current);
// Closes the window; nothing when it is closed.
void DisposeProgressWindow();

// ---- model/: the choosers, questions and windows the model's own work uses -
// windows/ defines these (display/ the 3D window's); loading, reading and
// the Ramachandran listing reach the windows only through them.

// With ask the user chooses a file: its path into pathBuffer and its size
// into *size, result 0; 1 when cancelled or the file cannot be opened.
// Without ask *size := the size of the file pathBuffer names; result 0.
short ChooseFileToOpen(bool ask, short kind, long *size);
// The user names a file to save: its path into pathBuffer, result 0; 1
// cancelled.
short ChooseFileToSave(short kind);
// Redraws the 3D window, or clears it (before a dialog covers a stereo
// image); RedrawGL draws it at once.  A map read redraws before its values
// come in, so the dialog it closed leaves no trace under the progress window.
void RedrawGraphicWindow();
void ClearGraphicWindow();
void RedrawGL();
// Opens the file named by pathBuffer in text window slot newCount - 1; 0
// opened, 1 failed (the caller gives the slot back and tells the user).
short OpenTextWindow(unsigned short newCount);
// The same for the log of a load.
short OpenLoadLogWindow(unsigned short newCount);
// How many models of a multi-model file to read (asked during the read).
short AskModelCount();
// Fits the EDM Infos window to the number of maps, or closes it.
void ResizeEdmInfo();
// The neighbour dialog (radius, action, all layers; with cone the cone
// angle too): 0 OK, 1 Cancel.
short AskNeighborRadius(bool cone);

// The windows around a load.  OpenViewWindows opens the tool window and the
// 3D window when the 3D window is closed; CentreViewAfterLoad centres the
// view on what was loaded; ReopenLayerWindows opens again the control panel,
// Align and Layers Infos windows that were open before the last
// CloseAllLayers; RefitLayerWindows fits Align and Layers Infos to the
// layers.  RememberOpenLayerWindows notes which of those three are open;
// CloseLayerWindows closes every layer window and the 3D window.
void OpenViewWindows();
void CentreViewAfterLoad(bool intoEmptyWorkspace);
void ReopenLayerWindows();
void RefitLayerWindows();
void RememberOpenLayerWindows();
void CloseLayerWindows();
// Colours a new layer as the loading preferences ask (display/ colours).
void ColourByLoadingPreference(short layer);
// Closes the 3D window and its offscreen image.
void DisposeOffscreenAndGLWindow();
// True while the 3D window is open.
bool GraphicWindowOpen();
// A structure or sequence file named by pathBuffer was loaded or saved whole
// (kind 'P' structure, 'r' raw sequence): the shell records it in the
// recent-files list.  pathBuffer may be changed.
void NoteRecentFile(char kind);

// ---- display/: what the 3D view's own work asks ----------------------------
// windows/ defines these.

// The transformation matrix dialog (transformMatrix and its options): 0 OK,
// 1 Cancel.
short AskTransformMatrix();

// ---- building/ and forcefield/ ----------------------------------------------
// What the algorithms of building/ and forcefield/ show besides messages.

// Opens a text window on the file (a report or an error list); 0 opened, 1 no
// window could be opened (the caller tells the user where the file is).
short OpenTextWindow(const char *path);
// The same for one report of a command that writes many (a layer each, a
// minimisation pass each): the refusal waits, as ShowMessageWhenIdle, and
// is said once.
short OpenTextWindowOfSeries(const char *path);
// The Align window's scroll range follows the alignment's new length.
void SetAlignScrollRange();
// A real value asked in a small dialog (title and label at most 127
// characters): 0 OK, 1 Cancel.
short AskReal(const char *title, const char *label, double *value);
