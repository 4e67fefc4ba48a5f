"""Checks of the hand-written files of the data folder: the help texts, the
HTML pages and the modelling-service request forms."""
import os

# Every help text a window's help icon opens.
HELP_FILES = ["DispWnd.hlp", "RamaWnd.hlp", "AlignWnd.hlp", "CtrlPanl.hlp",
              "LayerInf.hlp", "CavitInf.hlp", "XtalInf.hlp"]
PAGES = ["_stuff_/mainpage.htm", "_stuff_/manual.htm", "usrstuff/user.htm"]
# The request forms and the number of '$' fields the program fills in each.
FORMS = {"_stuff_/DK_req.htm": 5, "_stuff_/DK_templ.htm": 2}

RESIDUE_NAMES = ["ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE",
                 "LEU", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL"]
# Line starts that make a click in a text window act on the model.
ACTIVE_STARTS = ("ATOM ", "HETATM", "CRYST1", "MTRIX", "ORIGX", "#LOOP", "#Loop", "#SYMOP", "#FRAGMENTS")


def ReadsAsOperator(line):
    """True when a click on the line would take it for a symmetry operator:
    two commas, and a letter x, y or z in each of the three terms."""
    parts = line.split(",", 2)
    return len(parts) == 3 and all(any(c in "xyzXYZ" for c in p) for p in parts)


def CheckHelpText(name, text):
    problems = []
    for n, line in enumerate(text.split("\n"), 1):
        where = "%s line %d" % (name, n)
        if len(line) > 72:
            problems.append(where + ": longer than 72 characters")
        if n == 1 and line.startswith(ACTIVE_STARTS):
            problems.append(where + ": opens like a result or symmetry file")
        if line.startswith(ACTIVE_STARTS[:5]):
            problems.append(where + ": starts like a PDB record")
        if len(line) >= 3 and all(c in "+-0" for c in line[:3]):
            problems.append(where + ": reads as a cell move")
        if ReadsAsOperator(line):
            problems.append(where + ": reads as a symmetry operator")
        if any(r in line for r in RESIDUE_NAMES):
            problems.append(where + ": names a residue the window would look for")
        if any(ord(c) > 126 or (ord(c) < 32 and c != "\t") for c in line):
            problems.append(where + ": not plain ASCII")
    return problems


def Check(root):
    problems = []
    for name in HELP_FILES:
        path = os.path.join(root, "_stuff_", name)
        if not os.path.exists(path):
            problems.append("_stuff_/%s: missing" % name)
            continue
        with open(path, "rb") as f:
            data = f.read()
        try:
            problems += CheckHelpText(name, data.decode("ascii"))
        except UnicodeDecodeError:
            problems.append("_stuff_/%s: not ASCII" % name)
    for name in PAGES + list(FORMS):
        path = os.path.join(root, name)
        if not os.path.exists(path):
            problems.append("%s: missing" % name)
            continue
        with open(path, "rb") as f:
            data = f.read()
        if not data.lstrip().lower().startswith(b"<!doctype html>"):
            problems.append("%s: not an HTML page" % name)
        expected = FORMS.get(name, 0)
        if data.count(b"$") != expected:
            problems.append("%s: %d '$' fields, expected %d" % (name, data.count(b"$"), expected))
    return problems
