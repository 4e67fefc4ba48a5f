"""default.PP: the mean-force pair potential of the threading energy.

Source: the residue-residue contact energies e_ij of S. Miyazawa and
R. L. Jernigan, "Residue-residue potentials with a favorable contact pair
term and an unfavorable high packing density term, for simulation and
threading", J. Mol. Biol. 256:623-644 (1996), Table III (upper triangle and
diagonal, in RT units), residue order C M F I L V W Y A G T S N Q D E H R K P.

Binning (the program classes the distance from a residue's CA to its
neighbour's CB, CA for glycine): distance classes of 1 A; everything below
2 A pools into class 0, everything from 12 A on into the last class (11).
A contact is a neighbour closer than 8 A (classes 2 to 7) and takes e_ij;
the 8-9 A shell (class 8) takes e_ij / 2 so the contact edge is not a step;
classes 9 to 11 and class 0 hold 0, so neighbours outside a residue's cone
(which the program puts in class 0) add nothing.

Layout: a title line, then classFrom, classTo, interval, pool below and
pool above (one per line), then 400 blocks in the order of
"ACDEFGHIKLMNPQRSTVWY" (centre letter outer, neighbour inner), each a header
line starting with the two letters and one value per class.
"""

ORDER = "CMFILVWYAGTSNQDEHRKP"

# Table III, row by row, upper triangle including the diagonal.
UPPER = [
    "-5.44 -4.99 -5.80 -5.50 -5.83 -4.96 -4.95 -4.16 -3.57 -3.16 -3.11 -2.86 -2.59 -2.85 -2.41 -2.27 -3.60 -2.57 -1.95 -3.07",
    "-5.46 -6.56 -6.02 -6.41 -5.32 -5.55 -4.91 -3.94 -3.39 -3.51 -3.03 -2.95 -3.30 -2.57 -2.89 -3.98 -3.12 -2.48 -3.45",
    "-7.26 -6.84 -7.28 -6.29 -6.16 -5.66 -4.81 -4.13 -4.28 -4.02 -3.75 -4.10 -3.48 -3.56 -4.77 -3.98 -3.36 -4.25",
    "-6.54 -7.04 -6.05 -5.78 -5.25 -4.58 -3.78 -4.03 -3.52 -3.24 -3.67 -3.17 -3.27 -4.14 -3.63 -3.01 -3.76",
    "-7.37 -6.48 -6.14 -5.67 -4.91 -4.16 -4.34 -3.92 -3.74 -4.04 -3.40 -3.59 -4.54 -4.03 -3.37 -4.20",
    "-5.52 -5.18 -4.62 -4.04 -3.38 -3.46 -3.05 -2.83 -3.07 -2.48 -2.67 -3.58 -3.07 -2.49 -3.32",
    "-5.06 -4.66 -3.82 -3.42 -3.22 -2.99 -3.07 -3.11 -2.84 -2.99 -3.98 -3.41 -2.69 -3.73",
    "-4.17 -3.36 -3.01 -3.01 -2.78 -2.76 -2.97 -2.76 -2.79 -3.52 -3.16 -2.60 -3.19",
    "-2.72 -2.31 -2.32 -2.01 -1.84 -1.89 -1.70 -1.51 -2.41 -1.83 -1.31 -2.03",
    "-2.24 -2.08 -1.82 -1.74 -1.66 -1.59 -1.22 -2.15 -1.72 -1.15 -1.87",
    "-2.12 -1.96 -1.88 -1.90 -1.80 -1.74 -2.42 -1.90 -1.31 -1.90",
    "-1.67 -1.58 -1.49 -1.63 -1.48 -2.11 -1.62 -1.05 -1.57",
    "-1.68 -1.71 -1.68 -1.51 -2.08 -1.64 -1.21 -1.53",
    "-1.54 -1.46 -1.42 -1.98 -1.80 -1.29 -1.73",
    "-1.21 -1.02 -2.32 -2.29 -1.68 -1.33",
    "-0.91 -2.15 -2.27 -1.80 -1.26",
    "-3.05 -2.16 -1.35 -2.25",
    "-1.55 -0.59 -1.70",
    "-0.12 -0.97",
    "-1.75",
]

LETTERS = "ACDEFGHIKLMNPQRSTVWY"
TITLE = ("Miyazawa-Jernigan 1996 contact energies e_ij (J Mol Biol 256:623, Table III, RT units) "
         "by CA-CB distance: 1 A classes, e_ij below 8 A, e_ij/2 at 8-9 A, 0 elsewhere; class 0 = 0")
CLASS_FROM, CLASS_TO, INTERVAL, POOL_BELOW, POOL_ABOVE = 0, 11, 1.0, 2.0, 12.0
CLASSES = int(10 * POOL_ABOVE) // int(10 * INTERVAL)


def Contacts():
    e = {}
    for i, row in enumerate(UPPER):
        for k, v in enumerate(row.split()):
            a, b = ORDER[i], ORDER[i + k]
            e[a, b] = e[b, a] = float(v)
    return e


def Profile(eij):
    values = []
    for c in range(CLASSES):
        if 2 <= c <= 7:
            values.append(eij)
        elif c == 8:
            values.append(eij / 2)
        else:
            values.append(0.0)
    return values


def Generate():
    e = Contacts()
    lines = [TITLE, "%d" % CLASS_FROM, "%d" % CLASS_TO, "%.1f" % INTERVAL, "%.1f" % POOL_BELOW, "%.1f" % POOL_ABOVE]
    for a in LETTERS:
        for b in LETTERS:
            lines.append("%s%s %s-%s" % (a, b, a, b))
            lines += ["%.3f" % v for v in Profile(e[a, b])]
    return {"_stuff_/default.PP": ("\n".join(lines) + "\n").encode("ascii")}


def Check(files):
    data = files.get("_stuff_/default.PP")
    if data is None:
        return []
    problems = []
    lines = data.decode("ascii").split("\n")
    if len(lines) != 6 + 400 * (CLASSES + 1) + 1:
        problems.append("default.PP: %d lines" % len(lines))
        return problems
    e = Contacts()
    if len(e) != 400:
        problems.append("default.PP: %d pairs in the table" % len(e))
    at = 6
    for a in LETTERS:
        for b in LETTERS:
            if lines[at][:2] != a + b:
                problems.append("default.PP: header %r where %s%s" % (lines[at], a, b))
            vals = [float(x) for x in lines[at + 1:at + 1 + CLASSES]]
            if vals[0] != 0 or abs(vals[2] - e[a, b]) > 1e-9 or vals != [float("%.3f" % v) for v in Profile(e[a, b])]:
                problems.append("default.PP: values of %s%s" % (a, b))
            at += CLASSES + 1
    return problems
