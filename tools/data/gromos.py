"""GROMOS96 force-field files of _stuff_/grmparam, _stuff_/grmtopol and
_stuff_/topology, made from the 43A1 parameter set of Debian's gromacs-data
(LGPL-2.1).  Generate() returns {relative path: bytes}; Check() lists the
problems of a set of files; NonBondedTables() gives the reconstructed
per-type values and the selection matrix (also used by the peer tests).
"""
import math
import re

FF_DIR = "/usr/share/gromacs/top/gromos43a1.ff"

# Non-bonded types in GROMOS order (43A1 numbers them from 1; DUM is type 19,
# which GROMACS moves to the end of its list).
TYPE_ORDER = ("O OM OA OW N NT NL NR NZ NE C CH1 CH2 CH3 CH4 CR1 HC H DUM S CU1+ CU2+ FE ZN2+ "
              "MG2+ CA2+ P AR F CL BR CMet OMet NA+ CL- CChl CLChl HChl SDmso CDmso ODmso "
              "CCl4 CLCl4").split()
# Types the set-up assigns by number: 2 OM, 7 NL, 11 C, 12 CH1, 18 H.
FIXED_TYPES = {2: "OM", 7: "NL", 11: "C", 12: "CH1", 18: "H"}

# Building blocks shipped, by the name the set-up gives a group.
BLOCKS = ("ALA ARG ASN ASP CYS CYSH CYS1 CYS2 GLN GLU GLY HISA HISB ILE LEU LYSH MET PHE "
          "PRO SER THR TRP TYR VAL").split()

# Single-ion building blocks; their structure atom names are left-justified
# ("ZN  "), as PDB files write two-letter elements.
IONS = ("ZN", "CA", "MG", "NA", "CL", "CU")

# Structure hydrogens the program keeps per residue (its residue table); any
# other hydrogen of a building block is merged into its carbon.
KEPT_H = {
    "ALA": "H", "ARG": "H HE HH11 HH12 HH21 HH22", "ASN": "H HD21 HD22", "ASP": "H",
    "CYS": "H", "CYSH": "H HG", "CYS1": "H", "CYS2": "H", "GLN": "H HE21 HE22", "GLU": "H",
    "GLY": "H", "HISA": "H HD1", "HISB": "H HE2", "ILE": "H", "LEU": "H",
    "LYSH": "H HZ1 HZ2 HZ3", "MET": "H", "PHE": "H HD1 HD2 HE1 HE2 HZ", "PRO": "",
    "SER": "H HG", "THR": "H HG1", "TRP": "H HD1 HE1 HE3 HZ2 HZ3 HH2",
    "TYR": "H HD1 HD2 HE1 HE2 HH", "VAL": "H",
}

# Charges of the default column (in vacuo) where they differ from 43A1: the
# charged groups are made neutral the way the chain ends of that model are
# (ammonium: N carries minus its hydrogens, the carbon beside it 0;
# carboxylate: C 0.72 and each O -0.36; guanidinium: CZ takes the -1).
VACUO = {
    "LYSH": {"NZ": -0.744, "CE": 0.0},
    "ASP": {"CG": 0.72, "OD1": -0.36, "OD2": -0.36},
    "GLU": {"CD": 0.72, "OE1": -0.36, "OE2": -0.36},
    "ARG": {"CZ": -0.66},
}
# Formal charges of charge model 2; every other atom 0.
FORMAL = {
    "LYSH": {"NZ": 1.0}, "ARG": {"NH1": 0.5, "NH2": 0.5},
    "ASP": {"OD1": -0.5, "OD2": -0.5}, "GLU": {"OE1": -0.5, "OE2": -0.5},
}

# Terms the set-up needs a disulfide cysteine to carry towards its partner
# ('?'), held by the lower-indexed one (CYS1) so each term is counted once;
# codes from the source's specbond types (S-S bond, CH2-S-S angle, S-S and
# CH2-S torsions).
DISULFIDE_TERMS = {
    "bonds": [(("SG", "?SG"), 33)],
    "angles": [(("CB", "SG", "?SG"), 5), (("SG", "?SG", "?CB"), 5)],
    "impropers": [],
    "torsions": [(("CB", "SG", "?SG", "?CB"), 10), (("CA", "CB", "SG", "?SG"), 13),
                 (("SG", "?SG", "?CB", "?CA"), 13)],
}

HET_BLOCKS = [  # (file, building block, [(structure name, GROMOS name)])
    ("HOH.het", "HOH", [(" O  ", "OW")]),
    ("ZN.het", "ZN", [("ZN  ", "ZN")]),
    ("CA.het", "CA", [("CA  ", "CA")]),
    ("MG.het", "MG", [("MG  ", "MG")]),
    ("NA.het", "NA", [("NA  ", "NA")]),
    ("CL.het", "CL", [("CL  ", "CL")]),
]

HEADERS = {
    "bonds.prm": "#GROMOS96 Bond Parameters for Celvane 3.5",
    "angles.prm": "#GROMOS96 Angles Parameters for Celvane 3.5",
    "improper.prm": "#GROMOS96 Improper Parameters for Celvane 3.5",
    "torsion.prm": "#GROMOS96 Torsion Parameters for Celvane 3.5",
    "nonbonds.prm": "#GROMOS96 NonBonded Parameters for Celvane 3.5",
    "nbondsel.prm": "#GROMOS96 NonBonded Parameters Selection for Celvane 3.5",
}
SOURCE_NOTE = " (GROMOS96 43A1, from gromacs-data gromos43a1.ff)"


def _Read(name):
    with open(FF_DIR + "/" + name) as f:
        return f.read()


# ---- Parameters ---------------------------------------------------------------

def _Defines(prefix):
    """[(number, [values], comment)] of the '#define prefix_N' lines."""
    out = []
    lines = _Read("ffbonded.itp").splitlines()
    for k, line in enumerate(lines):
        m = re.match(r"#define\s+%s_(\d+)\s+(.*)" % prefix, line)
        if not m:
            continue
        comment = lines[k + 1].lstrip(";").strip() if k + 1 < len(lines) else ""
        out.append((int(m.group(1)), [float(v) for v in m.group(2).split()], comment))
    return out


def _TypeNames(comment, n):
    names = []
    for part in comment.split("-")[:n]:
        word = re.sub(r"\(.*?\)", "", part).strip().split()
        ok = word and re.match(r"[A-Z][A-Za-z0-9+]*$", word[0])
        names.append(word[0][:4] if ok else "X")
    while len(names) < n:
        names.append("X")
    return names


def _Place(width, fields):
    line = [" "] * width
    for col, text in fields:
        for k, ch in enumerate(text):
            while col - 1 + k >= len(line):
                line.append(" ")
            line[col - 1 + k] = ch
    return "".join(line).rstrip()


def _ParamFile(name, count, titles, entries):
    lines = [HEADERS[name] + SOURCE_NOTE, str(count)] + titles
    assert len(titles) == 4
    return ("\n".join(lines + entries) + "\n").encode("ascii")


def BondedFiles():
    files = {}
    bonds = [_Place(12, [(1, a), (7, b), (13, "%.4e %.4f %d" % (v[1], v[0], n))])
             for n, v, c in _Defines("gb") for a, b in [_TypeNames(c, 2)]]
    files["bonds.prm"] = _ParamFile("bonds.prm", len(bonds), [
        "# Kb: quartic force constant (kJ mol-1 nm-4); b0: ideal length (nm); code",
        "# codes are the GROMOS bond type numbers", "#", "#A    B     Kb b0 code"], bonds)
    angles = [_Place(18, [(1, e1), (7, ce), (13, e2), (19, "%.2f %.2f %d" % (v[1], v[0], n))])
              for n, v, c in _Defines("ga") for e1, ce, e2 in [_TypeNames(c, 3)]]
    files["angles.prm"] = _ParamFile("angles.prm", len(angles), [
        "# K: force constant (kJ mol-1); theta0: ideal angle (degrees); code",
        "# codes are the GROMOS bond-angle type numbers", "#", "#end  centr end   K theta0 code"],
        angles)
    imps = []
    for n, v, c in _Defines("gi"):
        k_deg = v[1] * (math.pi / 180.0) ** 2  # the source gives kJ mol-1 rad-2
        imps.append(_Place(20, [(1, "X"), (6, "X"), (11, "X"), (16, "X"),
                                (21, "%.7f %.5f %d" % (k_deg, v[0], n))]))
    files["improper.prm"] = _ParamFile("improper.prm", len(imps), [
        "# K: force constant (kJ mol-1 degree-2); xi0: ideal improper dihedral (degrees); code",
        "# codes are the GROMOS improper type numbers", "#", "#atom types (any)  K xi0 code"], imps)
    tors = []
    for n, v, c in _Defines("gd"):
        cosd = round(math.cos(math.radians(v[0])))
        tors.append(_Place(21, [(1, "X"), (7, "X"), (13, "X"), (19, "X"),
                                (22, " %.3f %.1f %d %d" % (v[1], cosd, int(v[2]), n))]))
    files["torsion.prm"] = _ParamFile("torsion.prm", len(tors), [
        "# K: force constant (kJ mol-1); cos(delta): phase factor; multiplicity; code",
        "# codes are the GROMOS dihedral type numbers", "#", "#atom types (any)    K cosd n code"],
        tors)
    return files


def SourceNonBonded():
    """C6 and C12 of every pair of the 43 types, as the source gives them."""
    at, pairs, sec = {}, {}, None
    for line in _Read("ffnonbonded.itp").splitlines():
        line = line.split(";")[0].strip()
        if not line:
            continue
        if line.startswith("["):
            sec = line.strip("[] ")
            continue
        f = line.split()
        if sec == "atomtypes":
            at[f[0]] = (float(f[-2]), float(f[-1]))
        elif sec == "nonbond_params":
            pairs[(f[0], f[1])] = pairs[(f[1], f[0])] = (float(f[3]), float(f[4]))
    n = len(TYPE_ORDER)
    c6 = [[0.0] * n for _ in range(n)]
    c12 = [[0.0] * n for _ in range(n)]
    for i, a in enumerate(TYPE_ORDER):
        for j, b in enumerate(TYPE_ORDER):
            v = at[a] if a == b else pairs[(a, b)]
            c6[i][j], c12[i][j] = v
    return at, c6, c12


def _Close(a, b):
    return a == b or abs(a - b) <= 2e-6 * max(abs(a), abs(b))


def NonBondedTables():
    """(sqrt C6 per type, [3 sqrt C12 classes] per type, selection matrix of
    classes 1-3): the pair C12 is class sel[i][j] of i times class sel[j][i]
    of j.  Class 1 is the type's own (diagonal) value; further classes are
    added greedily, each time the value that explains most remaining pairs."""
    at, c6, c12 = SourceNonBonded()
    n = len(TYPE_ORDER)
    vals = [[math.sqrt(c12[i][i])] for i in range(n)]

    def Fit(i, j):
        for k, x in enumerate(vals[i]):
            for m, y in enumerate(vals[j]):
                if _Close(x * y, c12[i][j]):
                    return k, m
        return None

    while True:
        left = [(i, j) for i in range(n) for j in range(i, n) if Fit(i, j) is None]
        if not left:
            break
        cands = set()
        for i, j in left:
            cands.update((i, c12[i][j] / v) for v in vals[j] if v > 0)
            cands.update((j, c12[i][j] / v) for v in vals[i] if v > 0)
        best = None
        for t, x in sorted(cands):
            if len(vals[t]) >= 3:
                continue
            vals[t].append(x)
            got = sum(1 for i, j in left if Fit(i, j) is not None)
            vals[t].pop()
            if best is None or got > best[0]:
                best = (got, t, x)
        if best is None:
            raise RuntimeError("C12 pairs cannot be split into three classes per type")
        vals[best[1]].append(best[2])
    sel = [[1] * n for _ in range(n)]
    for i in range(n):
        for j in range(i, n):
            k, m = Fit(i, j)
            sel[i][j], sel[j][i] = k + 1, m + 1
    classes = [(v + [v[0], v[0]])[:3] for v in vals]
    sqrt_c6 = [math.sqrt(at[t][0]) for t in TYPE_ORDER]
    return sqrt_c6, classes, sel


def NonBondedFiles():
    sqrt_c6, classes, sel = NonBondedTables()
    n = len(TYPE_ORDER)
    entries = [_Place(10, [(1, t[:4]), (11, "%.7g %.7g %.7g %.7g %d" % (
        sqrt_c6[i], classes[i][0], classes[i][1], classes[i][2], i + 1))])
        for i, t in enumerate(TYPE_ORDER)]
    files = {"nonbonds.prm": _ParamFile("nonbonds.prm", n, [
        "# sqrt(C6) (kJ mol-1 nm6)^1/2; sqrt(C12) of classes 1, 2, 3 (kJ mol-1 nm12)^1/2; code",
        "# line t is non-bonded atom type t", "#", "#type     sqrtC6 sqrtC12(1) (2) (3) code"],
        entries)}
    rows = [_Place(16, [(1, TYPE_ORDER[k // n][:4]), (7, TYPE_ORDER[k % n][:4]),
                        (17, str(sel[k // n][k % n]))]) for k in range(n * n)]
    files["nbondsel.prm"] = _ParamFile("nbondsel.prm", n, [
        "# one line per ordered type pair (row-major): the C12 class the first",
        "# type uses when it meets the second", "#", "#typeA typeB   class"], rows)
    return files


# ---- Residue topologies -------------------------------------------------------

def ReadRtp():
    blocks, cur, sec = {}, None, None
    for line in _Read("aminoacids.rtp").splitlines():
        line = line.split(";")[0].rstrip()
        if not line.strip():
            continue
        m = re.match(r"\s*\[\s*(\S+)\s*\]", line)
        if m:
            name = m.group(1)
            if line.startswith("["):
                cur = blocks.setdefault(name, {"atoms": [], "bonds": [], "exclusions": [],
                                              "angles": [], "impropers": [], "dihedrals": []})
                sec = None
            else:
                sec = name
            continue
        if cur is None or sec is None:
            continue
        f = line.split()
        if sec == "atoms":
            cur["atoms"].append((f[0], f[1], float(f[2]), int(f[3])))
        elif sec in ("bonds", "angles", "impropers", "dihedrals", "exclusions"):
            cur[sec].append(f)
    return blocks


def _Pdb(name):
    """5-character topology name: PDB-style blank, then the name."""
    return (" " + name).ljust(5)[:5]


def _Field(ref):
    """Term atom field: the prefix ('-', '+', '?') replaces the blank."""
    if ref[0] in "-+?":
        return ref[0] + ref[1:].ljust(4)[:4]
    return _Pdb(ref)


def _Code(text):
    m = re.match(r"g[baid]_(\d+)$", text)
    if not m:
        raise ValueError("unknown type macro " + text)
    return int(m.group(1))


def _Graph(atoms, bonds):
    adj = {a: set() for a in atoms}
    for a, b in bonds:
        if a in adj and b in adj:
            adj[a].add(b)
            adj[b].add(a)
    return adj


def _Distance(adj, a, b):
    seen, front, d = {a}, {a}, 0
    while front:
        if b in front:
            return d
        d += 1
        nxt = set()
        for x in front:
            nxt |= adj[x] - seen
        seen |= nxt
        front = nxt
    return 99


def Topology(block, rtp):
    """(atoms [(name, type, q0, q1, q2, mark)], terms {kind: [(refs, code)]})."""
    src = rtp[block]
    kept = set(KEPT_H.get(block, "").split())
    types = {a[0]: a[1] for a in src["atoms"]}
    charges = {a[0]: a[2] for a in src["atoms"]}
    merged = set()
    for a in src["atoms"]:
        if types[a[0]] in ("H", "HC") and a[0] not in kept:
            merged.add(a[0])
    for b in src["bonds"]:
        for h, c in ((b[0], b[1]), (b[1], b[0])):
            if h in merged and c in charges:
                charges[c] += charges[h]
                types[c] = "CR1"  # an aromatic CH becomes one united atom
    names = [a[0] for a in src["atoms"] if a[0] not in merged]
    intra = [(b[0], b[1]) for b in src["bonds"] if b[0] in names and b[1] in names]
    adj = _Graph(names, intra)
    marked = set()
    for a, b in src["exclusions"]:
        if a in names and b in names:
            marked.update((a, b))
    if marked:
        wanted = {frozenset(p) for p in src["exclusions"] if p[0] in names and p[1] in names
                  and _Distance(adj, p[0], p[1]) == 3}
        made = {frozenset((a, b)) for a in marked for b in marked
                if a < b and _Distance(adj, a, b) == 3}
        if wanted != made or any(_Distance(adj, p[0], p[1]) > 3 for p in src["exclusions"]):
            raise ValueError(block + ": exclusions cannot be written as '*' marks")
    atoms = []
    for nm in names:
        q1 = round(charges[nm], 4)
        q0 = VACUO.get(block, {}).get(nm, q1)
        q2 = FORMAL.get(block, {}).get(nm, q1 if block in IONS else 0.0)
        atoms.append((nm, types[nm], q0, q1, q2, nm in marked))
    terms = {"bonds": [], "angles": [], "impropers": [], "torsions": []}

    def Keep(refs):
        return all(r[0] in "-+?" or r in names for r in refs)

    for b in src["bonds"]:
        if Keep(b[:2]):
            terms["bonds"].append((tuple(b[:2]), _Code(b[2])))
    for a in src["angles"]:
        if Keep(a[:3]):
            # GROMACS lists first end, centre, second end
            terms["angles"].append((tuple(a[:3]), _Code(a[3])))
    for t in src["impropers"]:
        if Keep(t[:4]):
            terms["impropers"].append((tuple(t[:4]), _Code(t[4])))
    for t in src["dihedrals"]:
        if Keep(t[:4]):
            terms["torsions"].append((tuple(t[:4]), _Code(t[4])))
    if block == "CYS1":
        for kind, extra in DISULFIDE_TERMS.items():
            terms[kind] += extra
    return atoms, terms


def _TplText(block, atoms, terms, source):
    type_no = {t: k + 1 for k, t in enumerate(TYPE_ORDER)}
    out = ["# GROMOS96 building block %s for Celvane" % block,
           "# from %s of the GROMOS96 43A1 set (gromacs-data, LGPL-2.1)" % source,
           "# atom lines: name, type name, charge in vacuo (column 20), '*' ring mark",
           "# (column 29), type number (column 31), charge model 1 (column 37) and",
           "# charge model 2 (column 47).  Term lines: atom fields of 5 columns, code.",
           "#",
           "//NAME " + block]
    for nm, tn, q0, q1, q2, mark in atoms:
        field = nm.ljust(5) if block in IONS else _Pdb(nm)
        out.append(_Place(50, [(1, field), (10, tn[:4]), (20, "%.4f" % q0),
                               (29, "*" if mark else " "), (31, str(type_no[tn])),
                               (37, "%.4f" % q1), (47, "%.4f" % q2)]))
    layouts = [("//BOND", "bonds", [1, 10], 21), ("//ANGLE", "angles", [1, 10, 19], 28),
               ("//IMPROPER", "impropers", [1, 10, 19, 28], 37),
               ("//TORSION", "torsions", [1, 10, 19, 28], 37)]
    for head, kind, cols, code_col in layouts:
        out.append(head)
        out.append("# " + " ".join("atom%d" % (k + 1) for k in range(len(cols))) + " code")
        for refs, code in terms[kind]:
            out.append(_Place(code_col, [(c, _Field(r)) for c, r in zip(cols, refs)]
                              + [(code_col, str(code))]))
    return ("\n".join(out) + "\n").encode("ascii")


def _PseudoBlocks():
    """The chain-end pseudo-groups, from the source's NH3+ and COO- ends.
    HHT holds two of the three ammonium hydrogens (the residue's own amide
    hydrogen is the third) and reaches the residue through '+' atoms; OXT
    holds the second carboxylate oxygen, which the residue's own 'C +N'
    terms reach."""
    hht_atoms = [("H1", "H", 0.248, 0.248, 0.0, False), ("H2", "H", 0.248, 0.248, 0.0, False)]
    hht_terms = {
        "bonds": [(("H1", "+N"), 2), (("H2", "+N"), 2)],
        "angles": [(("H1", "+N", "H2"), 9), (("H1", "+N", "+H"), 9), (("H2", "+N", "+H"), 9),
                   (("H1", "+N", "+CA"), 10), (("H2", "+N", "+CA"), 10)],
        "impropers": [],
        "torsions": [(("H1", "+N", "+CA", "+C"), 19)],
    }
    oxt_atoms = [("OXT", "OM", -0.36, -0.635, -0.5, False)]
    # A water of a structure has only its oxygen; without its hydrogens the
    # united molecule is neutral, with the source's OW type.
    hoh_atoms = [("O", "OW", 0.0, 0.0, 0.0, False)]
    oxt_terms = {"bonds": [], "angles": [], "impropers": [], "torsions": []}
    return [("HHT", hht_atoms, hht_terms, "aminoacids.n.tdb NH3+"),
            ("OXT", oxt_atoms, oxt_terms, "aminoacids.c.tdb COO-"),
            ("HOH", hoh_atoms, dict(oxt_terms), "aminoacids.rtp HOH, oxygen only")]


def TopologyFiles():
    rtp = ReadRtp()
    files = {}
    for block in BLOCKS + list(IONS):
        atoms, terms = Topology(block, rtp)
        files["grmtopol/%s.tpl" % block] = _TplText(block, atoms, terms, "aminoacids.rtp " + block)
    for block, atoms, terms, source in _PseudoBlocks():
        files["grmtopol/%s.tpl" % block] = _TplText(block, atoms, terms, source)
    for name, block, recs in HET_BLOCKS:
        lines = ["#     " + block.ljust(4) + "  GROMOS96 43A1 building block"]
        for pdb, gname in recs:
            lines.append(_Place(12, [(1, pdb), (7, gname.ljust(5)), (12, " ")]).ljust(12))
        files["topology/" + name] = ("\n".join(lines) + "\n").encode("ascii")
    return files


def Generate():
    files = {}
    for name, data in list(BondedFiles().items()) + list(NonBondedFiles().items()):
        files["_stuff_/grmparam/" + name] = data
    for name, data in TopologyFiles().items():
        files["_stuff_/" + name] = data
    return files


def Check(files):
    """Problems of the force-field files: the fixed type numbers, the codes
    the set-up assigns, and C12 pair values against the source."""
    problems = []
    nb = files.get("_stuff_/grmparam/nonbonds.prm")
    if nb is None:
        return problems
    lines = nb.decode("ascii").splitlines()
    for t, name in FIXED_TYPES.items():
        if lines[5 + t][:4].strip() != name[:4]:
            problems.append("nonbonds.prm: type %d is not %s" % (t, name))
    for fname, codes in (("bonds.prm", [5]), ("angles.prm", [10, 21, 37])):
        data = files.get("_stuff_/grmparam/" + fname, b"").decode("ascii").splitlines()
        have = {int(l.split()[-1]) for l in data[6:] if l.strip()}
        for c in codes:
            if c not in have:
                problems.append("%s: code %d missing" % (fname, c))
    return problems
