"""Rotolib.aa: the rotamer library, built from the Dunbrack rotamer tables that
Debian's pymol-data ships and the ideal geometry of Debian's refmac-dictionary.

Coil rotamers come from the backbone-independent table, helix and strand
rotamers from the backbone-dependent bins nearest (-60,-40) and (-120,130).
Every side chain is built atom by atom on the library's reference backbone with
the dictionary's bond lengths and angles and the source's chi angles.
"""
import math
import os
import pickle


SIDECHAIN_DIR = "/usr/share/pymol/data/chempy/sidechains"
MONOMER_DIR = "/usr/share/refmac/monomers"

# Reference backbone of the library frame: CA at the origin, N on +x, C in xz.
REF_N = (1.469670, 0.0, 0.0)
REF_CA = (0.0, 0.0, 0.0)
REF_C = (-0.514490, 0.0, -1.440420)
# The alanine block is fixed: one rotamer per class, all at this CB.
ALA_CB = (-0.517350, 1.209380, 0.769240)

CLASSES = ("c", "h", "s")
HELIX_BIN = (-60, -40)
STRAND_BIN = (-120, 130)
MAX_ROTAMERS_PER_LETTER = 32   # the side-chain fixer keeps rotamer sets in 32-bit words
MAX_POINTS = 65535             # point indices are 16 bits wide

# Side-chain heavy atoms per residue, in the order of the program's residue
# table (model/residues); glycine has none and gets no block.
RESIDUE_ORDER = [
    ("ALA", "A", ["CB"]),
    ("ARG", "R", ["CB", "CG", "CD", "NE", "CZ", "NH1", "NH2"]),
    ("ASN", "N", ["CB", "CG", "OD1", "ND2"]),
    ("ASP", "D", ["CB", "CG", "OD1", "OD2"]),
    ("CYS", "C", ["CB", "SG"]),
    ("GLN", "Q", ["CB", "CG", "CD", "OE1", "NE2"]),
    ("GLU", "E", ["CB", "CG", "CD", "OE1", "OE2"]),
    ("GLY", "G", []),
    ("HIS", "H", ["CB", "CG", "ND1", "CD2", "CE1", "NE2"]),
    ("ILE", "I", ["CB", "CG1", "CG2", "CD1"]),
    ("LEU", "L", ["CB", "CG", "CD1", "CD2"]),
    ("LYS", "K", ["CB", "CG", "CD", "CE", "NZ"]),
    ("MET", "M", ["CB", "CG", "SD", "CE"]),
    ("PHE", "F", ["CB", "CG", "CD1", "CD2", "CE1", "CE2", "CZ"]),
    ("PRO", "P", ["CB", "CG", "CD"]),
    ("SER", "S", ["CB", "OG"]),
    ("THR", "T", ["CB", "OG1", "CG2"]),
    ("TRP", "W", ["CB", "CG", "CD1", "CD2", "NE1", "CE2", "CE3", "CZ2", "CZ3", "CH2"]),
    ("TYR", "Y", ["CB", "CG", "CD1", "CD2", "CE1", "CE2", "CZ", "OH"]),
    ("VAL", "V", ["CB", "CG1", "CG2"]),
]

# How each side-chain atom is placed.  ("t", a, b, c, torsion): bonded to c,
# angle b-c-atom, dihedral a-b-c-atom, where torsion is "chiN", "chiN+180" or a
# fixed planar value.  ("v", centre, u, v, sign): bonded to centre with the
# angles u-centre-atom and v-centre-atom, on the side that gives the chiral
# volume (u-centre).((v-centre)x(atom-centre)) the given sign.  The signs of the
# branched carbons follow the PDB naming convention (checked on real entries).
BUILD = {
    "ARG": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "CD", "chi2"),
            ("t", "CB", "CG", "CD", "NE", "chi3"), ("t", "CG", "CD", "NE", "CZ", "chi4"),
            ("t", "CD", "NE", "CZ", "NH1", 0.0), ("t", "CD", "NE", "CZ", "NH2", 180.0)],
    "ASN": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "OD1", "chi2"),
            ("t", "CA", "CB", "CG", "ND2", "chi2+180")],
    "ASP": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "OD1", "chi2"),
            ("t", "CA", "CB", "CG", "OD2", "chi2+180")],
    "CYS": [("t", "N", "CA", "CB", "SG", "chi1")],
    "GLN": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "CD", "chi2"),
            ("t", "CB", "CG", "CD", "OE1", "chi3"), ("t", "CB", "CG", "CD", "NE2", "chi3+180")],
    "GLU": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "CD", "chi2"),
            ("t", "CB", "CG", "CD", "OE1", "chi3"), ("t", "CB", "CG", "CD", "OE2", "chi3+180")],
    "HIS": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "ND1", "chi2"),
            ("t", "CA", "CB", "CG", "CD2", "chi2+180"), ("t", "CB", "CG", "ND1", "CE1", 180.0),
            ("t", "CB", "CG", "CD2", "NE2", 180.0)],
    "ILE": [("t", "N", "CA", "CB", "CG1", "chi1"), ("v", "CB", "CA", "CG1", "CG2", +1),
            ("t", "CA", "CB", "CG1", "CD1", "chi2")],
    "LEU": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "CD1", "chi2"),
            ("v", "CG", "CB", "CD1", "CD2", -1)],
    "LYS": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "CD", "chi2"),
            ("t", "CB", "CG", "CD", "CE", "chi3"), ("t", "CG", "CD", "CE", "NZ", "chi4")],
    "MET": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "SD", "chi2"),
            ("t", "CB", "CG", "SD", "CE", "chi3")],
    "PHE": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "CD1", "chi2"),
            ("t", "CA", "CB", "CG", "CD2", "chi2+180"), ("t", "CB", "CG", "CD1", "CE1", 180.0),
            ("t", "CB", "CG", "CD2", "CE2", 180.0), ("t", "CG", "CD1", "CE1", "CZ", 0.0)],
    "PRO": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "CD", "chi2")],
    "SER": [("t", "N", "CA", "CB", "OG", "chi1")],
    "THR": [("t", "N", "CA", "CB", "OG1", "chi1"), ("v", "CB", "CA", "OG1", "CG2", +1)],
    "TRP": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "CD1", "chi2"),
            ("t", "CA", "CB", "CG", "CD2", "chi2+180"), ("t", "CB", "CG", "CD1", "NE1", 180.0),
            ("t", "CB", "CG", "CD2", "CE2", 180.0), ("t", "CB", "CG", "CD2", "CE3", 0.0),
            ("t", "CG", "CD2", "CE2", "CZ2", 180.0), ("t", "CG", "CD2", "CE3", "CZ3", 180.0),
            ("t", "CD2", "CE2", "CZ2", "CH2", 0.0)],
    "TYR": [("t", "N", "CA", "CB", "CG", "chi1"), ("t", "CA", "CB", "CG", "CD1", "chi2"),
            ("t", "CA", "CB", "CG", "CD2", "chi2+180"), ("t", "CB", "CG", "CD1", "CE1", 180.0),
            ("t", "CB", "CG", "CD2", "CE2", 180.0), ("t", "CG", "CD1", "CE1", "CZ", 0.0),
            ("t", "CD1", "CE1", "CZ", "OH", 180.0)],
    "VAL": [("t", "N", "CA", "CB", "CG1", "chi1"), ("v", "CB", "CA", "CG1", "CG2", -1)],
}

# Chi angles of the source tables, keyed by their four atoms.
CHI_ATOMS = {
    "ARG": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "CD"), ("CB", "CG", "CD", "NE"), ("CG", "CD", "NE", "CZ")],
    "ASN": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "OD1")],
    "ASP": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "OD1")],
    "CYS": [("N", "CA", "CB", "SG")],
    "GLN": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "CD"), ("CB", "CG", "CD", "OE1")],
    "GLU": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "CD"), ("CB", "CG", "CD", "OE1")],
    "HIS": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "ND1")],
    "ILE": [("N", "CA", "CB", "CG1"), ("CA", "CB", "CG1", "CD1+CD")],
    "LEU": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "CD1")],
    "LYS": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "CD"), ("CB", "CG", "CD", "CE"), ("CG", "CD", "CE", "NZ")],
    "MET": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "SD"), ("CB", "CG", "SD", "CE")],
    "PHE": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "CD1")],
    "PRO": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "CD")],
    "SER": [("N", "CA", "CB", "OG")],
    "THR": [("N", "CA", "CB", "OG1")],
    "TRP": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "CD1")],
    "TYR": [("N", "CA", "CB", "CG"), ("CA", "CB", "CG", "CD1")],
    "VAL": [("N", "CA", "CB", "CG1")],
}


def ChiAtomNames(resn, k):
    return tuple(a.split("+")[0] for a in CHI_ATOMS[resn][k])


# ---------------------------------------------------------------- dictionary

def ReadDictionary(resn):
    """Bond lengths and angles of one residue from the monomer library."""
    import gemmi
    path = os.path.join(MONOMER_DIR, resn[0].lower(), resn + ".cif")
    with open(path) as f:
        text = f.read()
    # HIS.cif of the Debian package opens with a stray "f" before its first
    # comment; the CIF proper starts at the first "data_".
    doc = gemmi.cif.read_string(text[text.index("data_"):])
    block = doc.find_block("comp_" + resn)
    bonds, angles = {}, {}
    for row in block.find("_chem_comp_bond.", ["atom_id_1", "atom_id_2", "value_dist"]):
        bonds[frozenset((row[0], row[1]))] = float(row[2])
    for row in block.find("_chem_comp_angle.", ["atom_id_1", "atom_id_2", "atom_id_3", "value_angle"]):
        angles[(row[0], row[1], row[2])] = float(row[3])
        angles[(row[2], row[1], row[0])] = float(row[3])
    return bonds, angles


# ---------------------------------------------------------------- geometry

class V(tuple):
    """A 3-vector of plain Python floats.  The file must come out byte for
    byte the same on every machine, which numpy's CPU-dependent kernels do
    not promise."""

    def __new__(cls, x, y, z):
        return tuple.__new__(cls, (float(x), float(y), float(z)))

    def __add__(self, o):
        return V(self[0] + o[0], self[1] + o[1], self[2] + o[2])

    def __sub__(self, o):
        return V(self[0] - o[0], self[1] - o[1], self[2] - o[2])

    def __mul__(self, s):
        return V(self[0] * s, self[1] * s, self[2] * s)

    __rmul__ = __mul__

    def __truediv__(self, s):
        return V(self[0] / s, self[1] / s, self[2] / s)


def Dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def Cross(a, b):
    return V(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def Norm(a):
    return math.sqrt(Dot(a, a))


def Dihedral(a, b, c, d):
    b0, b1, b2 = a - b, c - b, d - c
    b1n = b1 / Norm(b1)
    v = b0 - b1n * Dot(b0, b1n)
    w = b2 - b1n * Dot(b2, b1n)
    x = Dot(v, w)
    y = Dot(Cross(b1n, v), w)
    return math.degrees(math.atan2(y, x))


def PlaceByTorsion(a, b, c, bond, angle, torsion):
    """The point d with |cd| = bond, angle bcd and dihedral abcd (degrees)."""
    bc = c - b
    bc = bc / Norm(bc)
    n = Cross(b - a, bc)
    n = n / Norm(n)
    m = Cross(n, bc)
    th, ph = math.radians(angle), math.radians(torsion)
    d2 = (-bond * math.cos(th), bond * math.sin(th) * math.cos(ph), bond * math.sin(th) * math.sin(ph))
    return c + bc * d2[0] + m * d2[1] + n * d2[2]


def ChiralVolume(centre, p1, p2, p3):
    return Dot(p1 - centre, Cross(p2 - centre, p3 - centre))


def PlaceByTwoAngles(centre, u, v, bond, angleU, angleV, sign):
    """The point x with |x - centre| = bond, the angles u-centre-x and
    v-centre-x, and ChiralVolume(centre, u, v, x) of the given sign."""
    eu = (u - centre) / Norm(u - centre)
    ev = (v - centre) / Norm(v - centre)
    g = Dot(eu, ev)
    cu, cv = math.cos(math.radians(angleU)), math.cos(math.radians(angleV))
    a = (cu - g * cv) / (1 - g * g)
    b = (cv - g * cu) / (1 - g * g)
    n = Cross(eu, ev)
    c2 = (1 - (a * a + b * b + 2 * a * b * g)) / Dot(n, n)
    c = math.sqrt(max(c2, 0.0))
    for s in (c, -c):
        x = centre + (eu * a + ev * b + n * s) * bond
        if ChiralVolume(centre, u, v, x) * sign > 0:
            return x
    raise ValueError("no placement with the requested handedness")


def BuildSideChain(resn, chis, bonds, angles):
    """Side-chain coordinates (dict by atom name) on the reference backbone."""
    if resn == "PRO":
        return BuildProline(chis, bonds, angles)
    return BuildOpenSideChain(resn, chis, bonds, angles)


def BuildProline(chis, bonds, angles):
    """The proline ring closes on N only for one CB-CG-CD angle at given chi1
    and chi2: find it by bisection, starting from the dictionary's value."""
    target = bonds[frozenset(("CD", "N"))]
    def closure(angle):
        trial = dict(angles)
        trial[("CB", "CG", "CD")] = trial[("CD", "CG", "CB")] = angle
        xyz = BuildOpenSideChain("PRO", chis, bonds, trial)
        return xyz, Norm(xyz["CD"] - xyz["N"]) - target
    lo, hi = 90.0, 125.0
    if closure(lo)[1] * closure(hi)[1] > 0:
        raise ValueError("proline ring cannot close for chi %s" % chis)
    for _ in range(60):
        mid = (lo + hi) / 2
        if closure(lo)[1] * closure(mid)[1] <= 0:
            hi = mid
        else:
            lo = mid
    return closure((lo + hi) / 2)[0]


def BuildOpenSideChain(resn, chis, bonds, angles):
    xyz = {"N": V(*REF_N), "CA": V(*REF_CA), "C": V(*REF_C)}
    # CB: L handedness at CA, i.e. a negative volume of (N, CB, C) about CA.
    cb = PlaceByTwoAngles(xyz["CA"], xyz["N"], xyz["C"], bonds[frozenset(("CA", "CB"))],
                          angles[("N", "CA", "CB")], angles[("C", "CA", "CB")], +1)
    xyz["CB"] = cb
    assert ChiralVolume(xyz["CA"], xyz["N"], xyz["CB"], xyz["C"]) < 0
    for step in BUILD[resn]:
        if step[0] == "t":
            _, a, b, c, atom, tor = step
            if isinstance(tor, str):
                k = int(tor[3]) - 1
                value = chis[k] + (180.0 if tor.endswith("+180") else 0.0)
            else:
                value = tor
            xyz[atom] = PlaceByTorsion(xyz[a], xyz[b], xyz[c], bonds[frozenset((c, atom))],
                                       angles[(b, c, atom)], value)
        else:
            _, centre, u, v, atom, sign = step
            xyz[atom] = PlaceByTwoAngles(xyz[centre], xyz[u], xyz[v], bonds[frozenset((centre, atom))],
                                         angles[(u, centre, atom)], angles[(v, centre, atom)], sign)
    return xyz


# ---------------------------------------------------------------- sources

def LoadSourceTables():
    with open(os.path.join(SIDECHAIN_DIR, "sc_bb_ind.pkl"), "rb") as f:
        independent = pickle.load(f)
    with open(os.path.join(SIDECHAIN_DIR, "sc_bb_dep.pkl"), "rb") as f:
        dependent = pickle.load(f)
    return independent, dependent


def NearestBin(dependent, resn, target):
    """The backbone-dependent bin of resn nearest target (periodic phi/psi);
    ties go to the smaller (phi, psi)."""
    def dist(key):
        d = [abs(key[i + 1] - target[i]) % 360 for i in range(2)]
        return sum(min(x, 360 - x) ** 2 for x in d)
    keys = sorted(k for k in dependent if k[0] == resn)
    return min(keys, key=lambda k: (dist(k), k[1:]))


def SourceRotamers(resn, independent, dependent):
    """[(class, fraction, [chi...])] for one residue, before trimming."""
    sets = {"c": independent[resn],
            "h": dependent[NearestBin(dependent, resn, HELIX_BIN)],
            "s": dependent[NearestBin(dependent, resn, STRAND_BIN)]}
    out = []
    for cls in CLASSES:
        for entry in sets[cls]:
            chis = [entry[key] for key in CHI_ATOMS[resn]]
            out.append((cls, entry["FREQ"], chis))
    return out


def TrimRotamers(rotamers):
    """At most MAX_ROTAMERS_PER_LETTER: drop the rarest, never a class's last one."""
    rotamers = list(rotamers)
    while len(rotamers) > MAX_ROTAMERS_PER_LETTER:
        counts = {c: sum(1 for r in rotamers if r[0] == c) for c in CLASSES}
        candidates = [i for i, r in enumerate(rotamers) if counts[r[0]] > 1]
        # rarest first; among equals the later one in source order goes
        drop = min(candidates, key=lambda i: (rotamers[i][1], -i))
        del rotamers[drop]
    order = {c: i for i, c in enumerate(CLASSES)}
    # classes c, h, s; probability descending; source order among equals
    return sorted(rotamers, key=lambda r: (order[r[0]], -r[1]))


def Percent(fraction):
    return "%6.2f" % (fraction * 100.0)


# ---------------------------------------------------------------- file

def CoordLine(p):
    line = "%10.6f,%10.6f,%10.6f" % tuple(p)
    if line[0] != " ":
        raise ValueError("coordinate line must start with a blank: " + line)
    return line


def BuildLibrary():
    """(rotamer list, file text).  Each rotamer: (letter, resn, class, fraction,
    chis, points)."""
    independent, dependent = LoadSourceTables()
    rotamers = []
    for cls in CLASSES:
        rotamers.append(("A", "ALA", cls, 1.0, [], [V(*ALA_CB)]))
    for resn, letter, names in RESIDUE_ORDER:
        if resn in ("ALA", "GLY"):
            continue
        bonds, angles = ReadDictionary(resn)
        for cls, frac, chis in TrimRotamers(SourceRotamers(resn, independent, dependent)):
            xyz = BuildSideChain(resn, chis, bonds, angles)
            rotamers.append((letter, resn, cls, frac, chis, [xyz[n] for n in names]))
    lines = []
    for letter, resn, cls, frac, chis, pts in rotamers:
        lines.append("%s%s%s %s" % (letter, resn, cls, Percent(frac)))
        lines.extend(CoordLine(p) for p in pts)
    points = 3 + sum(len(r[5]) for r in rotamers) + 1
    header = "%6d atoms. Rotolib qorta 350 %6d rotamers" % (points, len(rotamers))
    body = [header, CoordLine(REF_N), CoordLine(REF_CA), CoordLine(REF_C)] + lines + [" END"]
    return rotamers, "\n".join(body) + "\n"


def Generate():
    return {"_stuff_/Rotolib.aa": BuildLibrary()[1].encode("ascii")}


# ---------------------------------------------------------------- checks

BOND_TOLERANCE = 0.02      # angstroms
CHI_TOLERANCE = 0.5        # degrees


def IdealBackbone(bonds, angles):
    """N, CA, C of the dictionary in the library frame: CA at the origin, N on
    +x, C in the xz plane on the side of negative z."""
    theta = math.radians(angles[("N", "CA", "C")])
    ca_c = bonds[frozenset(("CA", "C"))]
    return {"N": V(bonds[frozenset(("N", "CA"))], 0.0, 0.0), "CA": V(0.0, 0.0, 0.0),
            "C": V(ca_c * math.cos(theta), 0.0, -ca_c * math.sin(theta))}


def GemmiDihedral(a, b, c, d):
    """Dihedral in degrees, measured by gemmi rather than by our own code."""
    import gemmi
    return math.degrees(gemmi.calculate_dihedral(*(gemmi.Position(*map(float, p)) for p in (a, b, c, d))))


def ParseLibrary(text):
    """Reads a library text the way the program does; returns (header N, header
    rotamer count, version, list of (letter, class, percent, [points]), ref)."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    head = lines[0]
    n, version, count = int(head[0:6]), int(head[28:31]), int(head[32:].split()[0])
    ref = [tuple(float(v) for v in lines[i].split(",")) for i in (1, 2, 3)]
    rotamers, coord_lines = [], 3
    for line in lines[4:]:
        if line.startswith(" "):
            coord_lines += 1
            if line.strip() != "END":
                rotamers[-1][3].append(V(*(float(v) for v in line.split(","))))
        else:
            rotamers.append((line[0], line[4], float(line[6:]), []))
    return n, count, version, rotamers, ref, coord_lines


def CheckLibrary(text):
    """Every problem found, as text lines; empty when the file is sound."""
    problems = []
    n, count, version, rotamers, ref, coord_lines = ParseLibrary(text)
    if version != 350:
        problems.append("version %d" % version)
    if n != coord_lines:
        problems.append("header announces %d coordinate lines, file has %d" % (n, coord_lines))
    if count != len(rotamers):
        problems.append("header announces %d rotamers, file has %d" % (count, len(rotamers)))
    if n >= 65536:
        problems.append("%d points do not fit 16-bit indices" % n)
    for i, line in enumerate(text.split("\n")):
        if len(line) > 78:
            problems.append("line %d longer than 78 characters" % (i + 1))
    if [tuple(r) for r in ref] != [REF_N, REF_CA, REF_C]:
        problems.append("reference lines differ")
    names = {letter: (resn, atoms) for resn, letter, atoms in RESIDUE_ORDER}
    dictionaries = {}
    independent, dependent = LoadSourceTables()
    sources = {}
    seen_letters, previous = [], None
    per_letter = {}
    for idx, (letter, cls, pct, pts) in enumerate(rotamers):
        if letter != previous:
            if letter in seen_letters:
                problems.append("letter %s appears in two blocks" % letter)
            seen_letters.append(letter)
            previous = letter
        per_letter.setdefault(letter, []).append((cls, pct))
        resn, atoms = names[letter]
        if len(pts) != len(atoms):
            problems.append("rotamer %d (%s) has %d points, not %d" % (idx, letter, len(pts), len(atoms)))
            continue
        if cls not in CLASSES:
            problems.append("rotamer %d (%s) has class %r" % (idx, letter, cls))
        if resn not in dictionaries:
            dictionaries[resn] = ReadDictionary(resn)
        bonds, angles = dictionaries[resn]
        # The points are placed as the program places them: library frame
        # onto a residue's N, CA, C, here the dictionary's ideal backbone.
        xyz = dict(zip(atoms, pts))
        xyz.update(IdealBackbone(bonds, angles))
        if ChiralVolume(xyz["CA"], xyz["N"], xyz["CB"], xyz["C"]) >= 0:
            problems.append("rotamer %d (%s) is not L at CA" % (idx, letter))
        if resn == "ALA":
            if [tuple(p) for p in pts] != [ALA_CB] or pct != 100.0:
                problems.append("alanine rotamer %d differs from the fixed one" % idx)
            continue
        for pair, length in bonds.items():
            a, b = tuple(pair)
            if a in xyz and b in xyz and not (a in ("N", "CA", "C") and b in ("N", "CA", "C")):
                d = Norm(xyz[a] - xyz[b])
                if abs(d - length) > BOND_TOLERANCE:
                    problems.append("rotamer %d (%s) bond %s-%s %.3f, dictionary %.3f" % (idx, letter, a, b, d, length))
        # the chi angles must be those of a source rotamer of that class
        if resn not in sources:
            sources[resn] = SourceRotamers(resn, independent, dependent)
        measured = [GemmiDihedral(*(xyz[a] for a in ChiAtomNames(resn, k))) for k in range(len(CHI_ATOMS[resn]))]
        def close(chis):
            return all(abs((m - c + 180.0) % 360.0 - 180.0) <= CHI_TOLERANCE for m, c in zip(measured, chis))
        if not any(c == cls and Percent(f) == "%6.2f" % pct and close(ch) for c, f, ch in sources[resn]):
            problems.append("rotamer %d (%s %s %.2f) matches no source rotamer" % (idx, letter, cls, pct))
    for letter, entries in per_letter.items():
        if len(entries) > MAX_ROTAMERS_PER_LETTER:
            problems.append("letter %s has %d rotamers" % (letter, len(entries)))
        order = {c: i for i, c in enumerate(CLASSES)}
        keys = [(order.get(c, 9), -p) for c, p in entries]
        if keys != sorted(keys):
            problems.append("letter %s is not ordered by class and probability" % letter)
        if {c for c, _ in entries} != set(CLASSES):
            problems.append("letter %s lacks a class" % letter)
    expected = [letter for _, letter, atoms in RESIDUE_ORDER if atoms]
    if seen_letters != expected:
        problems.append("letters in order %s, expected %s" % ("".join(seen_letters), "".join(expected)))
    return problems
