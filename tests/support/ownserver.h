// Running some of this test program's tests again in a fresh process.
#pragma once

// Runs the tests `filter` picks in a new process with `env` set, so that they
// can tell they are the inner run.  With `serverArgs` ("-screen 0 640x480x16")
// the process gets an Xvfb of its own started with those arguments, on a
// display the server itself chose free; without, it shares this display.
// Returns the exit status, or -1 when the process did not exit.
int RunOnOwnDisplay(const char *env, const char *filter, const char *serverArgs);

// For a test that needs a display of its own: runs the current test again
// in a new process with `env` set, on an Xvfb of its own started with
// serverArgs, and records a failure when that run fails; true in that inner
// run, which then does the test's work.
bool InOwnDisplayProcess(const char *env, const char *serverArgs);
