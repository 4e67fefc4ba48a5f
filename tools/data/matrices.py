"""Substitution matrices for the user folder's "matrix" folder: "default.txt"
from the program's built-in matrix, BLOSUM and PAM matrices from Debian's
ncbi-data (public domain)."""
import os

NCBI_DIR = "/usr/share/ncbi/data"
NCBI_MATRICES = ["BLOSUM45", "BLOSUM50", "BLOSUM62", "BLOSUM80", "BLOSUM90", "PAM30", "PAM70", "PAM250"]

# The loader reads the 20 amino acids in this order and ignores B, Z and X.
ALPHABET = "ARNDCQEGHILKMFPSTWYV"


def Header(width):
    """The header line with three- or four-character columns."""
    return " " + "".join(c.rjust(width) for c in ALPHABET)

# The program's built-in matrix (PAM200 family), rows and columns in the order
# "ARNDCQEGHILKMFPSTWYVBZX"; default.txt holds its amino-acid part.
BUILTIN_ALPHABET = "ARNDCQEGHILKMFPSTWYVBZX"
BUILTIN = [
    [2, -2, 0, 0, -2, -1, 0, 1, -1, -1, -2, -1, -1, -3, 1, 1, 1, -5, -3, 0, 1, 1, 0],
    [-2, 5, 0, -1, -3, 1, -1, -3, 1, -2, -2, 2, 0, -3, 0, 0, -1, 1, -4, -2, 0, 1, 0],
    [0, 0, 2, 2, -3, 0, 1, 0, 1, -1, -2, 1, -2, -2, 0, 1, 0, -4, -1, -2, 3, 2, 0],
    [0, -1, 2, 3, -4, 1, 3, 0, 0, -2, -3, 0, -2, -4, -1, 0, 0, -6, -3, -2, 4, 3, 0],
    [-2, -3, -3, -4, 8, -4, -4, -3, -3, -2, -5, -4, -4, -4, -2, 0, -2, -6, 0, -2, -3, -3, 0],
    [-1, 1, 0, 1, -4, 4, 2, -1, 2, -2, -1, 0, -1, -4, 0, -1, -1, -4, -3, -2, 2, 4, 0],
    [0, -1, 1, 3, -4, 2, 3, 0, 0, -2, -3, 0, -2, -4, 0, 0, 0, -6, -3, -2, 3, 4, 0],
    [1, -3, 0, 0, -3, -1, 0, 4, -2, -2, -3, -2, -3, -3, -1, 1, 0, -5, -4, -1, 1, 0, 0],
    [-1, 1, 1, 0, -3, 2, 0, -2, 5, -2, -2, 0, -2, -1, 0, -1, -1, -3, 0, -2, 2, 2, 0],
    [-1, -2, -1, -2, -2, -2, -2, -2, -2, 4, 2, -1, 2, 1, -2, -1, 0, -5, -1, 3, -1, -1, 0],
    [-2, -2, -2, -3, -5, -1, -3, -3, -2, 2, 4, -2, 3, 1, -2, -2, -1, -4, -1, 1, -2, -1, 0],
    [-1, 2, 1, 0, -4, 0, 0, -2, 0, -1, -2, 4, 1, -4, -1, 0, 0, -3, -4, -2, 1, 1, 0],
    [-1, 0, -2, -2, -4, -1, -2, -3, -2, 2, 3, 1, 5, 0, -2, -1, 0, -4, -2, 1, -1, 0, 0],
    [-3, -3, -2, -4, -4, -4, -4, -3, -1, 1, 1, -4, 0, 7, -4, -2, -2, 0, 5, -1, -2, -3, 0],
    [1, 0, 0, -1, -2, 0, 0, -1, 0, -2, -2, -1, -2, -4, 5, 1, 0, -5, -4, -1, 0, 1, 0],
    [1, 0, 1, 0, 0, -1, 0, 1, -1, -1, -2, 0, -1, -2, 1, 2, 1, -2, -2, -1, 1, 1, 0],
    [1, -1, 0, 0, -2, -1, 0, 0, -1, 0, -1, 0, 0, -2, 0, 1, 3, -4, -2, 0, 1, 0, 0],
    [-5, 1, -4, -6, -6, -4, -6, -5, -3, -5, -4, -3, -4, 0, -5, -2, -4, 12, 0, -6, -3, -4, 0],
    [-3, -4, -1, -3, 0, -3, -3, -4, 0, -1, -1, -4, -2, 5, -4, -2, -2, 0, 7, -2, -1, -2, 0],
    [0, -2, -2, -2, -2, -2, -2, -1, -2, 3, 1, -2, 1, -1, -1, -1, 0, -6, -2, 4, -1, -1, 0],
    [1, 0, 3, 4, -3, 2, 3, 1, 2, -1, -2, 1, -1, -2, 0, 1, 1, -3, -1, -1, 4, 4, 0],
    [1, 1, 2, 3, -3, 4, 4, 0, 2, -1, -1, 1, 0, -3, 1, 1, 0, -4, -2, -1, 4, 5, 0],
    [0] * 23,
]


def FormatMatrix(comments, scores):
    """Matrix file text: comment lines, the header, 20 rows.  Three-character
    columns when every score fits two characters, else four."""
    wide = any(v < -9 or v > 99 for row in scores for v in row)
    width = 4 if wide else 3
    lines = ["# " + c if c else "#" for c in comments]
    lines.append(Header(width))
    for letter, row in zip(ALPHABET, scores):
        lines.append(letter + "".join(str(v).rjust(width) for v in row))
    return "\n".join(lines) + "\n"


def ReadNcbiMatrix(path):
    """20 x 20 scores of the amino acids from an NCBI matrix file."""
    rows, columns = {}, None
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            if columns is None:
                columns = fields
                continue
            rows[fields[0]] = dict(zip(columns, (int(v) for v in fields[1:])))
    return [[rows[a][b] for b in ALPHABET] for a in ALPHABET]


def NcbiComments(path, name):
    with open(path) as f:
        notes = [line[1:].strip() for line in f if line.startswith("#")]
    return ["%s from the NCBI toolkit data (Debian package ncbi-data, public domain)." % name] + notes


def Generate():
    files = {}
    default = [row[:20] for row in BUILTIN[:20]]
    files["usrstuff/matrix/default.txt"] = FormatMatrix(
        ["Celvane's built-in substitution matrix (PAM200 family).",
         "A matrix file: comment lines beginning with '#', then the header of the",
         "20 amino acids, then one row per amino acid (its letter, then its scores",
         "against A R N ... V).  B, Z and X keep their built-in scores."], default).encode("ascii")
    for name in NCBI_MATRICES:
        path = os.path.join(NCBI_DIR, name)
        files["usrstuff/matrix/%s.txt" % name] = FormatMatrix(NcbiComments(path, name), ReadNcbiMatrix(path)).encode("ascii")
    return files


def CheckMatrixText(text):
    """Problems of one matrix file as the program reads it."""
    lines = text.split("\n")
    i = 0
    while i < len(lines) and lines[i].startswith("#"):
        i += 1
    header = lines[i] if i < len(lines) else ""
    if header[:61] != Header(3) and header[:81] != Header(4):
        return ["header matches neither form"]
    problems = []
    rows = lines[i + 1:i + 21]
    for letter, row in zip(ALPHABET, rows):
        values = row[1:].split()
        if len(values) != 20 or not all(v.lstrip("-").isdigit() and -32768 <= int(v) <= 32767 for v in values):
            problems.append("row %s does not hold 20 integers" % letter)
        if row[:1] != letter:
            problems.append("row %s starts with %r" % (letter, row[:1]))
    if len(rows) != 20:
        problems.append("%d rows" % len(rows))
    return problems


def Check(files):
    problems = []
    for name, data in sorted(files.items()):
        if name.startswith("usrstuff/matrix/"):
            problems += ["%s: %s" % (name, p) for p in CheckMatrixText(data.decode("ascii"))]
    for i in range(23):
        for j in range(23):
            if BUILTIN[i][j] != BUILTIN[j][i]:
                problems.append("built-in matrix not symmetric at %s%s" % (BUILTIN_ALPHABET[i], BUILTIN_ALPHABET[j]))
    return problems
