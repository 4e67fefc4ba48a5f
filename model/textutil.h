// Text, number and path routines shared by the whole program: line readers,
// fixed-decimal number text, and building and cutting path names in pathBuffer.
#pragma once
#include <cstdio>
#include <cstddef>
#include <cstdint>

constexpr int kPathSize = 1024;
constexpr int kLineSize = 1024;  // line buffers handed to the readers hold at least this

extern char pathBuffer[kPathSize];  // the current path: the file every reader and writer opens
extern char baseFolder[kPathSize];  // "QORTA_BASE"; empty when unset
extern char userFolder[kPathSize];  // "QORTA_USRSTUFF"

// One line of any text file but PDB: CR, LF or CR LF end it.  0 a line was
// read; 1 end of file (an unterminated last line is not returned).  A line
// over 1023 characters comes back in pieces.
short ReadTextLine(FILE *f, char *buf);
// One line of PDB text: any pair of CR and LF is one line end, so an empty
// line directly after a line is skipped.  0 a line was read (an over-long
// line comes back cut to 1023 characters); 1 end of file.
short ReadPDBLine(FILE *f, char *buf);

// x with 1, 2 or (any other value) 3 decimals, half-up rounding with carry.
void RealToText(double x, char *buf, short decimals);
// Appends x with labelDecimals decimals.
void AppendReal(char *buf, double x);
void IntToText(int n, char *buf);
void AppendInt(char *buf, int n);
// strtod of the leading number; 0 when there is none.
double TextToReal(const char *text);
// strtod of a fixed-width field, text[0 .. n) (n below 32; text need not be
// terminated there), as if the field were terminated: the same double, bit
// for bit.  *read is false, and the value 0, when no number begins it.
double FieldToReal(const char *text, int n, bool *read);
// strtol (base 10) of a field of at most 18 characters, likewise.
long FieldToInteger(const char *text, int n);

// baseFolder/folder[/sub]/file into pathBuffer; the folder "usrstuff" stands
// for userFolder.  Returns pathBuffer.
char *MakeDataPath(const char *folder, const char *sub, const char *file);
// name := after the last '/', folder (when given) := before it.
void SplitPath(const char *path, char *name, char *folder);
// Removes a three-letter extension (".xxx") and appends ext.
void ReplaceExtension(char *path, const char *ext);
// Removes the last '.' among the last four characters and what follows it.
void StripExtension(char *path);
// Control characters (a newline in a file name, say) each replaced by '?':
// a name made visible before it is shown or written as one line of a file.
void MakeControlsVisible(char *text);
// 1 when the file opens for reading, else 0.
short FileExists(const char *path);
// Opens path for reading ("rb") only when it is a regular file: a FIFO, a
// device or a folder would block or read for ever.  Null otherwise.
FILE *OpenRegularFile(const char *path);
// True when path names a regular file; false when it is anything else or
// cannot be looked at.
bool IsRegularFile(const char *path);
// path made absolute against folder (the working folder when folder is null),
// into out: 0, or 1 when the folder is unknown or the result does not fit.
short AbsolutePath(const char *path, const char *folder, char *out, size_t size);

// A file server's address as it may be stored in size bytes: a dotted IPv4
// address (only digits and dots must be one), or a host name of letters,
// digits and hyphens in dot-separated labels not starting or ending with a
// hyphen.
bool IsServerAddress(const char *text, size_t size);
