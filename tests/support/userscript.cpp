#include "support/userscript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace {

const char *kPatience = "120";  // seconds, well within a test's limit

// Ends the steps and the test program, saying why on the test's standard error.
std::string GiveUp(const std::string &what) {
  return "echo \"" + what + ": waited " + kPatience + " s in vain\" >&3; kill -ABRT " + std::to_string(getpid()) +
         "; exit 1";
}

}  // namespace

void Later(const std::string &steps) {
  ASSERT_EQ(system(("(" + steps + ") 3>&2 >/dev/null 2>&1 &").c_str()), 0);
}

std::string AwaitWindow(const std::string &var, const SoughtWindow &w) {
  // xdotool matches one pattern: the title when one is given, else the kind
  // (the instance name of WM_CLASS).  The Toolbox's menus are override
  // windows, which have no WM_CLASS: any window, of that size, not managed.
  const bool overlay = w.kind == "overlay";
  const std::string search = !w.title.empty() ? "--name '^" + w.title + "$'"
                             : overlay        ? "--name ''"
                                              : "--classname '^" + w.kind + "$'";
  // What X says of a window, in one line: its WM_CLASS, then "at X,Y size
  // WxH" and whether it is an override window ("yes").
  const std::string read = "xprop -id $id WM_CLASS; xwininfo -id $id | awk '/Absolute upper-left X:/{x=$4} "
                           "/Absolute upper-left Y:/{y=$4} /Width:/{w=$2} /Height:/{h=$2} /Override Redirect State:/{o=$4} "
                           "END{print \"at \" x \",\" y \" size \" w \"x\" h \" \" o}'";
  std::string place = w.left >= 0 ? "at " + std::to_string(w.left) + "," + std::to_string(w.top) + " " : "";
  std::string size = "size ";
  if (w.width) size += std::to_string(w.width) + "x" + (w.height ? std::to_string(w.height) + " " : "");
  const std::string pattern = (overlay ? "*\"" : "*'= \"" + w.kind + "\",'*\"") + place + size + "\"*" +
                              (overlay ? "\" yes\"" : "");
  // A window is taken once X shows it viewable and of its size: a click or
  // key sent then reaches it, however late the program reads it.
  return var + "=; end=$(($(date +%s)+" + kPatience + ")); until [ -n \"$" + var +
         "\" ]; do for id in $(xdotool search --onlyvisible " + search + " 2>/dev/null); do case \"$( (" + read +
         ") 2>/dev/null)\" in " + pattern + ") " + var + "=$id;; esac; done; if [ -z \"$" + var +
         "\" ]; then if [ $(date +%s) -ge $end ]; then " + GiveUp("no " + w.what + " was shown") +
         "; fi; sleep 0.1; fi; done";
}

std::string AwaitGone(const std::string &var, const std::string &what) {
  return "end=$(($(date +%s)+" + std::string(kPatience) + ")); while xwininfo -id \"$" + var +
         "\" 2>/dev/null | grep -q IsViewable; do if [ $(date +%s) -ge $end ]; then " + GiveUp(what + " stayed") +
         "; fi; sleep 0.1; done";
}

std::string AwaitFile(const std::string &path, const std::string &what) {
  return "end=$(($(date +%s)+" + std::string(kPatience) + ")); until [ -e '" + path +
         "' ]; do if [ $(date +%s) -ge $end ]; then " + GiveUp(what + " never came") + "; fi; sleep 0.1; done";
}

namespace {

// A step that waits until this process has taken `ticks` clock ticks of
// processor time since the step began (none: never enough), or has rested
// a second: no thread of it running or waiting for a processor, next to no
// processor time taken, in ten looks a tenth of a second apart.
std::string AwaitProcess(long ticks, const std::string &what) {
  const std::string pid = std::to_string(getpid());
  // Its processor time (utime and stime, the 12th and 13th fields after the
  // name), and whether a thread of it runs.
  const std::string read = "t=$(($(sed 's/.*) //' /proc/" + pid + "/stat | cut -d' ' -f12,13 | tr ' ' +))); "
                           "r=$(cat /proc/" + pid + "/task/*/stat 2>/dev/null | sed 's/.*) //' | cut -c1 | tr -d 'SIZTtXxKWP\\n')";
  return read + "; start=$t; last=$t; quiet=0; end=$(($(date +%s)+" + kPatience + ")); until [ " +
         (ticks > 0 ? "$((t-start)) -ge " + std::to_string(ticks) + " -o " : std::string()) +
         "$quiet -ge 10 ]; do if [ $(date +%s) -ge $end ]; then " + GiveUp(what) + "; fi; sleep 0.1; " + read +
         "; if [ -n \"$r\" ] || [ $((t-last)) -gt 1 ]; then quiet=0; else quiet=$((quiet+1)); fi; last=$t; done";
}

}  // namespace

std::string AwaitRun(const std::string &what) { return AwaitProcess(3, what + " never ran"); }

std::string AwaitRest(const std::string &what) { return AwaitProcess(0, what + " never rested"); }

std::string AwaitAsleep(const std::string &what) {
  const std::string pid = std::to_string(getpid());
  return "end=$(($(date +%s)+" + std::string(kPatience) + ")); until [ \"$(sed 's/.*) //' /proc/" + pid + "/task/" +
         pid + "/stat | cut -c1)\" = S ]; do if [ $(date +%s) -ge $end ]; then " + GiveUp(what + " never slept") +
         "; fi; sleep 0.1; done";
}

namespace {

std::string PictureOf(const std::string &var) {
  return "$(import -window \"$" + var + "\" rgb:- 2>/dev/null | md5sum)";
}

}  // namespace

std::string NotePicture(const std::string &var, const std::string &seen) {
  return seen + "=\"" + PictureOf(var) + "\"";
}

std::string AwaitNewPicture(const std::string &var, const std::string &seen, const std::string &what) {
  return "end=$(($(date +%s)+" + std::string(kPatience) + ")); while [ \"" + PictureOf(var) + "\" = \"$" + seen +
         "\" ]; do if [ $(date +%s) -ge $end ]; then " + GiveUp(what + " did not change") + "; fi; sleep 0.1; done";
}
