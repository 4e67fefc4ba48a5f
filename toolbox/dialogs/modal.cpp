// Running dialogs: ModalDialog, DialogSelect and what both do with an event
// (keys, clicks, updates and activation).  ModalDialog waits through
// WaitNextEvent, so the host pump keeps foreign windows alive meanwhile.
#include "Dialogs.h"
#include "HeadlessTest.h"
#include "OSUtils.h"
#include "toolbox/dialogs/dialogs_internal.h"
#include "toolbox/events/events_internal.h"
#include "toolbox/host/headless/answers.h"
#include "toolbox/host/host.h"
#include "toolbox/textedit/textedit_internal.h"
#include "toolbox/windows/windows_internal.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Runs dialogs in two ways: ModalDialog loops until an item is hit or the filter ends it, while
// DialogSelect handles a single event that the program fetched. Both end in HandleDialogEvent,
// which sends keys to HandleKey and clicks to HandleClick and draws updates itself; true from it
// means that itemHit names the item to report. ModalDialog tries scripted answers first, then the
// dialog's own update, then WaitNextEvent, and shows each event to the filter before handling it.
// The depth counter below is the state the calls share, and nested runs each add one.
int modalDepth = 0;  // ModalDialog calls under way (an alert's runs inside a dialog's)

// Counts a ModalDialog call for as long as it runs, whichever way it returns.
struct ModalRun {
  ModalRun() { modalDepth++; }
  ~ModalRun() { modalDepth--; }
  ModalRun(const ModalRun &) = delete;
  ModalRun &operator=(const ModalRun &) = delete;
};

const UInt8 kEnter = 3, kTab = 9, kReturn = 13, kEscape = 27;

// Presses an item by key: flashed, and reported when it can be hit.
bool PressItem(DialogPtr d, short itemNo, short *itemHit) {
  // Item gives null for a number the dialog doesn't have, so a missing default or cancel item
  // makes the key do nothing.
  DialogItemRec *it = tbdlg::Item(d, itemNo);
  if (!it || !tbdlg::CanHit(*it)) return false;
  tbdlg::FlashItem(d, itemNo);
  *itemHit = itemNo;
  return true;
}

bool HandleKey(DialogPtr d, const EventRecord &e, short *itemHit) {
  DialogPeek p = tbdlg::Peek(d);
  UInt8 c = UInt8(e.message & charCodeMask);
  // editField counts from 0 and is negative without a current field, while item numbers count from
  // 1: editField 2 is item 3.
  TEHandle te = p->editField >= 0 ? p->textH : nullptr;
  if (e.modifiers & cmdKey) {
    if (c == '.') return PressItem(d, p->cancelItem, itemHit);
    if (!te) return false;
    // Setting bit 0x20 folds capitals to small letters, so 'C' (0x43) becomes 'c' (0x63). The edit
    // commands change the text but report no hit.
    switch (c | 0x20) {
      case 'x': TECut(te); break;
      case 'c': TECopy(te); break;
      case 'v': TEPaste(te); break;
      case 'a': TESelectAll(te); break;
      default: return false;
    }
    return false;
  }
  // Tested before the text field gets the key, so Return and Enter never reach the text, even when
  // the default item can't be hit.
  if (c == kReturn || c == kEnter) return PressItem(d, p->aDefItem, itemHit);
  if (c == kEscape) return PressItem(d, p->cancelItem, itemHit);
  if (!te) return false;
  short field = short(p->editField + 1);
  if (c == kTab) {
    short next = tbdlg::NextEditField(d, field, (e.modifiers & shiftKey) != 0);
    if (next) tbdlg::SetEditField(d, next);
    return false;
  }
  tbte::KeyWithModifiers(CharParameter(c), e.modifiers, te);
  DialogItemRec *it = tbdlg::Item(d, field);
  // The key has already gone into the text here; a disabled field still takes typing, but the
  // caller isn't told.
  if (it && tbdlg::CanHit(*it)) {
    *itemHit = field;
    return true;
  }
  return false;
}

bool HandleClick(DialogPtr d, const EventRecord &e, short *itemHit) {
  WindowPtr w = nullptr;
  short part = FindWindow(e.where, &w);
  if (w != d || part != inContent) {
    SysBeep(1);  // a modal dialog keeps the user in it
    return false;
  }
  // GlobalToLocal works in the current port, so the dialog's port is set just for the conversion
  // and the caller's is put back.
  GrafPtr saved;
  GetPort(&saved);
  SetPort(d);
  Point pt = e.where;
  GlobalToLocal(&pt);
  SetPort(saved);
  // The lowest-numbered visible item under the point takes the click; items it overlaps are not
  // tried, even when it turns out to be inactive or disabled.
  for (short i = 1; i <= tbdlg::ItemCount(d); i++) {
    DialogItemRec *it = tbdlg::Item(d, i);
    if (tbdlg::IsHidden(*it) || !PtInRect(pt, &it->rect)) continue;
    if (tbdlg::IsControlItem(*it)) {
      ControlHandle c = reinterpret_cast<ControlHandle>(it->h);
      if (!c || GetControlHilite(c) == kControlInactivePart) return false;
      // The action value -1 asks for the control's own action procedure. A zero part means that
      // the button was released off the control, which is no hit.
      if (!TrackControl(c, pt, reinterpret_cast<ControlActionUPP>(-1))) return false;
    } else if ((it->type & ~itemDisable) == editText) {
      DialogPeek p = tbdlg::Peek(d);
      // SetEditField selects all the text, so it is skipped for the field already current;
      // otherwise a shift-click would extend from that selection instead of the user's.
      if (p->editField != i - 1) tbdlg::SetEditField(d, i);
      TEClick(pt, (e.modifiers & shiftKey) != 0, p->textH);
    }
    if (!tbdlg::CanHit(*it)) return false;
    *itemHit = i;
    return true;
  }
  return false;
}

// The dialog's own update, drawn at once; other windows wait until it ends.
bool TakeOwnUpdate(DialogPtr d, EventRecord *e) {
  WindowPeek w = reinterpret_cast<WindowPeek>(d);
  // The region is only tested here. BeginUpdate in HandleDialogEvent empties it, without which the
  // same update would come back on every pass.
  if (!w->visible || EmptyRgn(w->updateRgn)) return false;
  e->what = updateEvt;
  e->message = reinterpret_cast<unsigned long>(d);
  e->when = TickCount();
  e->where = Point{0, 0};
  e->modifiers = tbevt::CurrentModifiers();
  return true;
}

// The frontmost visible dialog.
DialogPtr FrontDialog() {
  // The first visible window decides: if it isn't a dialog the result is null, even with a dialog
  // behind it.
  for (WindowPtr w = GetWindowList(); w; w = GetNextWindow(w))
    if (IsWindowVisible(w)) return tbdlg::IsDialog(w) ? w : nullptr;
  // Reached only when no window is visible; a hidden dialog can then be run.
  for (WindowPtr w = GetWindowList(); w; w = GetNextWindow(w))
    if (tbdlg::IsDialog(w)) return w;
  return nullptr;
}

// Applies a scripted answer; true when it ends ModalDialog with *itemHit.
bool ApplyAnswer(DialogPtr d, const tbhost::DialogAnswer &a, short *itemHit) {
  switch (a.kind) {
    case tbhost::DialogAnswer::kItem:
      *itemHit = a.item;
      return true;
    case tbhost::DialogAnswer::kText: {
      SelectDialogItemText(d, a.item, 0, 32767);
      TEHandle te = tbdlg::Peek(d)->textH;
      // The text is typed only if the selection made this item the current field. Deleting the
      // selected text first makes the answer replace the old contents.
      if (te && tbdlg::Peek(d)->editField == a.item - 1) {
        TEDelete(te);
        for (char ch : a.text) TEKey(CharParameter(UInt8(ch)), te);
      }
      return false;
    }
    case tbhost::DialogAnswer::kKey:
      // Sent as key input instead of being applied here; false keeps the loop running.
      HeadlessKeyDown(a.charCode, 0, a.modifiers);
      HeadlessKeyUp(a.charCode, 0, 0);
      return false;
  }
  return false;
}

}  // namespace

bool tbdlg::HandleDialogEvent(DialogPtr d, const EventRecord &e, short *itemHit) {
  DialogPeek p = Peek(d);
  switch (e.what) {
    case keyDown:
    case autoKey:
      return HandleKey(d, e, itemHit);
    case mouseDown:
      return HandleClick(d, e, itemHit);
    case updateEvt:
      if (reinterpret_cast<DialogPtr>(e.message) == d) {
        BeginUpdate(d);
        DrawDialog(d);
        EndUpdate(d);
      }
      return false;
    case activateEvt:
      if (reinterpret_cast<DialogPtr>(e.message) == d && p->textH) {
        if (e.modifiers & activeFlag) TEActivate(p->textH);
        else TEDeactivate(p->textH);
      }
      return false;
    default:
      // Null events land here too, which keeps the insertion point blinking.
      if (p->textH) TEIdle(p->textH);
      return false;
  }
}

Boolean ModalDialogRunning() { return modalDepth > 0; }

void ModalDialog(ModalFilterUPP filterProc, short *itemHit) {
  *itemHit = 0;
  DialogPtr d = FrontDialog();
  if (!d) {
    *itemHit = kStdCancelItemIndex;  // nothing to run: as if cancelled
    return;
  }
  ModalRun running;
  DialogPeek p = tbdlg::Peek(d);
  if (p->textH && FrontWindow() == d) TEActivate(p->textH);
  // The keyboard is the dialog's wherever the pointer rests.
  tbhost::Host *host = tbhost::CurrentHost();
  WindowPeek shown = reinterpret_cast<WindowPeek>(d);
  if (host->takeFocus && shown->visible) host->takeFocus(shown->native);
  for (;;) {
    EventRecord e;
    // Answers wait until the queue is empty, so input from an earlier answer is handled before the
    // next one is taken.
    if (!tbdlg::alertDepth && tbevt::Queue().empty()) {
      tbhost::DialogAnswer a;
      if (tbhost::TakeDialogAnswer(&a)) {
        if (ApplyAnswer(d, a, itemHit)) return;
        continue;
      }
    }
    if (!TakeOwnUpdate(d, &e)) {
      // Apple events wait for the event loop.
      WaitNextEvent(EventMask(everyEvent & ~updateMask & ~highLevelEventMask), &e, 5, nullptr);
      // Headless, with no input left, nothing could end the loop: either the default item is
      // returned or the program aborts.
      if (e.what == nullEvent && tbhost::CurrentHost() == tbhost::HeadlessHost() && !HeadlessInputPending() &&
          tbevt::Queue().empty()) {
        if (!tbhost::NoteUnanswered("ModalDialog")) {
          fprintf(stderr, "headless: ModalDialog would wait for ever\n");
          abort();
        }
        *itemHit = p->aDefItem;
        return;
      }
    }
    if (filterProc) {
      short hit = 0;
      // The filter gets the event itself and may change it; what it leaves is what
      // HandleDialogEvent sees. Its hit counts only when it returns true.
      if (filterProc(d, &e, &hit)) {
        *itemHit = hit;
        return;
      }
    }
    short hit = 0;
    if (tbdlg::HandleDialogEvent(d, e, &hit)) {
      *itemHit = hit;
      return;
    }
  }
}

Boolean IsDialogEvent(const EventRecord *e) {
  if (!e) return false;
  switch (e->what) {
    case updateEvt:
    case activateEvt:
      return tbdlg::IsDialog(reinterpret_cast<WindowPtr>(e->message));
    case mouseDown: {
      WindowPtr w = nullptr;
      return FindWindow(e->where, &w) == inContent && tbdlg::IsDialog(w);
    }
    default:
      // Keys, null events and the rest name no window, so they belong to the front one.
      return tbdlg::IsDialog(FrontWindow());
  }
}

Boolean DialogSelect(const EventRecord *e, DialogPtr *theDialog, short *itemHit) {
  *theDialog = nullptr;
  *itemHit = 0;
  if (!IsDialogEvent(e)) return false;
  DialogPtr d = FrontWindow();
  if (e->what == updateEvt || e->what == activateEvt) d = reinterpret_cast<DialogPtr>(e->message);
  // A click goes to the window under the pointer, which need not be the front one.
  if (e->what == mouseDown) FindWindow(e->where, &d);
  if (!tbdlg::IsDialog(d)) return false;
  *theDialog = d;
  // theDialog is already set, so it names the dialog even when no item was hit.
  return tbdlg::HandleDialogEvent(d, *e, itemHit);
}
