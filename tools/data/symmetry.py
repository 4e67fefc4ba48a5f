"""crystsym.txt (the symmetry operators of the 230 space groups, from the
tables of Debian's python3-gemmi) and crystmov.txt (the 26 moves to the
neighbouring unit cells).

Lines the text window acts on: "#SYMOP" first; per group a line "/<number>
<symbol>" (symbol as in PDB CRYST1 records, blanks removed), one line the
window skips, then one operator per line such as "-X,Y+1/2,-Z".  The identity
is left out: a click on a group line stops at the identity, and the copy it
would build is the layer itself.  No other
line may hold two commas, a residue name followed by digits, or start with
three of '+', '-', '0'.
"""
import itertools

SYMBOL_COLUMN = 6


def CrystalSystem(number):
    for last, name in ((2, "triclinic"), (15, "monoclinic"), (74, "orthorhombic"), (142, "tetragonal"),
                       (167, "trigonal"), (194, "hexagonal"), (230, "cubic")):
        if number <= last:
            return name


def OperatorText(op):
    """gemmi's triplet in capitals, e.g. -X,Y+1/2,-Z."""
    return op.triplet().upper()


def SymmetryText():
    import gemmi
    lines = [
        "#SYMOP",
        "# Symmetry operators of the 230 space groups (International Tables",
        "# settings: monoclinic groups with unique axis b and rhombohedral",
        "# groups on hexagonal axes) in fractions of the unit cell.",
        "# Click the line of a space group to build one copy of the current",
        "# layer for each of its operators; click one operator to build",
        "# that copy only.  Each copy is moved by whole cells next to the",
        "# current layer.  The cell comes from the map or a CRYST1 line.",
        "# The identity is not listed: it is the current layer itself.",
        "",
    ]
    for number in range(1, 231):
        sg = gemmi.find_spacegroup_by_number(number)
        ops = [OperatorText(op) for op in sg.operations()]
        assert ops[0] == "X,Y,Z"
        symbol = sg.hm.replace(" ", "")
        lines.append("/%d %s   %s   %s" % (number, symbol, sg.hm, CrystalSystem(number)))
        lines.append("|   %d operator%s besides the identity" % (len(ops) - 1, "" if len(ops) == 2 else "s"))
        lines.extend(ops[1:])
        lines.append("")
    return "\n".join(lines) + "\n"


def MoveText():
    lines = [
        "Moves to the 26 neighbouring unit cells.",
        "Click a line to move the current layer by whole cell vectors: the",
        "three characters stand for the a b and c axes; '+' adds the axis",
        "'-' subtracts it and '0' leaves it.  Hold the control key while",
        "clicking to build a moved copy of the current layer instead.",
        "The cell comes from the map or a CRYST1 line and must be shown.",
        "",
    ]
    names = {"+": "+%s", "-": "-%s", "0": ""}
    for move in itertools.product("0+-", repeat=3):
        if move == ("0", "0", "0"):
            continue
        parts = [names[s] % axis for s, axis in zip(move, "abc") if s != "0"]
        lines.append("%s   %s" % ("".join(move), " ".join(parts)))
    return "\n".join(lines) + "\n"


def Generate():
    return {"_stuff_/crystsym.txt": SymmetryText().encode("ascii"),
            "_stuff_/crystmov.txt": MoveText().encode("ascii")}


# The characters the text window takes into an operator ('0' is not among them).
OPERATOR_CHARACTERS = set(" +-/123456789XYZxyz,")

RESIDUE_NAMES = ["ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE",
                 "LEU", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL"]


def ParseComponent(text):
    """Terms (coefficient, axis) of one operator component, read the way the
    program reads them: digits multiply, '/' takes a one-digit denominator."""
    terms, f, i = [], 1.0, 0
    while i < len(text):
        ch = text[i]
        if ch == "-":
            f = -1.0
        elif ch.isdigit():
            f *= int(ch)
        elif ch == "/":
            i += 1
            terms.append((f / int(text[i]), " "))
            f = 1.0
        elif ch in "xyzXYZ":
            terms.append((f, ch.lower()))
            f = 1.0
        i += 1
    return terms


def OperatorMatrix(text):
    """3 x 4 rows (x, y, z coefficients and the constant) of an operator."""
    rows = []
    for comp in text.split(","):
        row = [0.0, 0.0, 0.0, 0.0]
        for coef, axis in ParseComponent(comp):
            row["xyz ".index(axis)] += coef
        rows.append(row)
    return rows


def Check(files):
    import gemmi
    problems = []
    text = files["_stuff_/crystsym.txt"].decode("ascii")
    lines = text.split("\n")
    if lines[0] != "#SYMOP":
        problems.append("crystsym.txt does not start with #SYMOP")
    groups, current, skip = {}, None, False
    for n, line in enumerate(lines, 1):
        if any(line.startswith(s) for s in map("".join, itertools.product("+-0", repeat=3))):
            problems.append("crystsym.txt line %d reads as a cell move" % n)
        if any(name + d in line for name in RESIDUE_NAMES for d in "0123456789"):
            problems.append("crystsym.txt line %d names a residue" % n)
        if line.startswith("/"):
            number = int(line[1:].split()[0])
            current, skip = number, True
            groups[number] = []
            if "," in line:
                problems.append("crystsym.txt line %d: a group line with a comma" % n)
            continue
        if skip:
            skip = False
            if line.count(",") >= 2:
                problems.append("crystsym.txt line %d: the skipped line holds an operator" % n)
            continue
        if line.count(",") >= 2:
            if any(c not in OPERATOR_CHARACTERS for c in line):
                problems.append("crystsym.txt line %d: %r holds characters the window does not take" % (n, line))
            if current is None:
                problems.append("crystsym.txt line %d: operator before any group" % n)
                continue
            comps = line.split(",")
            if len(comps) != 3 or any(len(c) > 15 or len(ParseComponent(c)) > 4 for c in comps):
                problems.append("crystsym.txt line %d: operator %r too long" % (n, line))
            groups[current].append(line)
    if sorted(groups) != list(range(1, 231)):
        problems.append("crystsym.txt does not hold the groups 1 to 230 once each")
    for number, ops in groups.items():
        if "X,Y,Z" in ops:
            problems.append("space group %d lists the identity" % number)
        ours = sorted(tuple(round(v * 24) % 24 if k == 3 else round(v) for row in OperatorMatrix(o)
                            for k, v in enumerate(row)) for o in ["X,Y,Z"] + ops)
        theirs = []
        for op in gemmi.find_spacegroup_by_number(number).operations():
            rot = [[v // op.DEN for v in r] for r in op.rot]
            theirs.append(tuple(x for i in range(3) for x in rot[i] + [op.tran[i] * 24 // op.DEN % 24]))
        if ours != sorted(theirs):
            problems.append("space group %d: operators differ from gemmi's" % number)
    moves = files["_stuff_/crystmov.txt"].decode("ascii").split("\n")
    found = [m[:3] for m in moves if len(m) >= 3 and all(c in "+-0" for c in m[:3])]
    if sorted(found) != sorted("".join(p) for p in itertools.product("+-0", repeat=3) if p != ("0", "0", "0")):
        problems.append("crystmov.txt does not hold the 26 moves once each")
    for n, line in enumerate(moves, 1):
        if line.count(",") >= 2 or any(name + d in line for name in RESIDUE_NAMES for d in "0123456789"):
            problems.append("crystmov.txt line %d may read as an operator or residue" % n)
    return problems
