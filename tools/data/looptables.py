"""initloop.txt, smalloop.txt and tinyloop.txt: the (phi, psi) tables of
Build Loop, one row per letter 'A' to 'Z'.

tinyloop.txt (spans below 6) holds the program's built-in table: 7 entries a
letter, 10 for glycine, 7 for proline.  smalloop.txt (spans 6 to 8) and
initloop.txt (9 and more) hold as many entries a letter, placed where loops
of real proteins put their residues: the (phi, psi) of every residue outside
regular helices and strands of the structures the loop database is made of
(loopdb.SOURCES, first model), clustered per letter on the torus by k-means
started from the built-in entries.  A letter with fewer than MIN_SAMPLES such
residues is clustered with the residues of every letter but G and P.  Each
row lists its centres from the most to the least populated; a centre no
residue joins keeps its built-in value.

Layout: "#INIT_LOOP" first, then per letter "%c %4d " and one "%6.1f%6.1f"
per entry.
"""
import math

import gemmi
import numpy

import loopdb

NO_ENTRIES = "BJOUXZ"

BUILT_IN = {
    "other": [(-120, 120), (60, 30), (-90, -30), (-70, -60), (-120, -175), (175, 150), (-90, 120)],
    "G": [(-120, 120), (60, 30), (-90, -30), (-70, -60), (-120, -175), (175, 150), (70, -60), (90, -90),
          (75, -120), (-15, -95)],
    "P": [(-60, 130), (-70, 0), (-70, -30), (-65, -35), (-65, -175), (-60, -60), (-70, -65)],
}

MIN_SAMPLES = 150
ROUNDS = 60


def Regular(phi, psi):
    """'H' in the right-handed helix basin, 'E' in the strand basin, else ''."""
    if -100 < phi < -30 and -80 < psi < -5:
        return "H"
    if phi < -45 and (psi > 90 or psi < -150):
        return "E"
    return ""


def LoopAngles():
    """(letter, phi, psi) of every residue outside regular helices and strands."""
    out = []
    for code, path, package in loopdb.SOURCES:
        st = gemmi.read_structure(path) if ".cif" in path else gemmi.read_pdb(path, max_line_length=72)
        for chain in st[0]:
            residues = [r for r in chain if r.name in loopdb.STANDARD]
            angles = []
            for i, r in enumerate(residues):
                prev = residues[i - 1] if i > 0 else None
                nxt = residues[i + 1] if i + 1 < len(residues) else None
                phi, psi = gemmi.calculate_phi_psi(prev, r, nxt)
                angles.append((math.degrees(phi), math.degrees(psi)))
            for i in range(1, len(residues) - 1):
                if any(math.isnan(v) for k in (i - 1, i, i + 1) for v in angles[k]):
                    continue
                kinds = {Regular(*angles[k]) for k in (i - 1, i, i + 1)}
                if len(kinds) == 1 and kinds != {""}:
                    continue
                out.append((loopdb.STANDARD[residues[i].name], angles[i][0], angles[i][1]))
    return out


def Clusters(samples, seeds):
    """k-means of (phi, psi) pairs on the torus from seeds; the centres, most
    populated first."""
    x = numpy.radians(numpy.array(samples, dtype=float))
    centres = numpy.radians(numpy.array(seeds, dtype=float))
    for _ in range(ROUNDS):
        gap = numpy.abs(x[:, None, :] - centres[None, :, :])
        gap = numpy.minimum(gap, 2 * math.pi - gap)
        nearest = numpy.argmin((gap ** 2).sum(axis=2), axis=1)
        moved = centres.copy()
        for k in range(len(centres)):
            mine = x[nearest == k]
            if len(mine):
                moved[k] = numpy.arctan2(numpy.sin(mine).mean(axis=0), numpy.cos(mine).mean(axis=0))
        if numpy.allclose(moved, centres):
            break
        centres = moved
    counts = numpy.bincount(nearest, minlength=len(centres))
    order = sorted(range(len(centres)), key=lambda k: (-counts[k], k))
    return [tuple(round(float(v), 1) for v in numpy.degrees(centres[k])) for k in order]


def LoopRows():
    samples = LoopAngles()
    by_letter = {}
    for letter, phi, psi in samples:
        by_letter.setdefault(letter, []).append((phi, psi))
    pooled = [(phi, psi) for letter, phi, psi in samples if letter not in "GP"]
    rows = {"other": Clusters(pooled, BUILT_IN["other"])}
    for letter in loopdb.STANDARD.values():
        seeds = BUILT_IN.get(letter, BUILT_IN["other"])
        mine = by_letter.get(letter, [])
        if len(mine) >= MIN_SAMPLES:
            rows[letter] = Clusters(mine, seeds)
        elif letter in "GP":
            rows[letter] = Clusters(mine + [tuple(e) for e in seeds], seeds)
    return rows


def TableText(rows):
    lines = ["#INIT_LOOP"]
    for i in range(26):
        letter = chr(ord("A") + i)
        entries = [] if letter in NO_ENTRIES else rows.get(letter, rows["other"])
        lines.append("%c %4d " % (letter, len(entries)) + "".join("%6.1f%6.1f" % e for e in entries))
    return "\n".join(lines) + "\n"


def Generate():
    loops = TableText(LoopRows()).encode("ascii")
    return {
        "_stuff_/tinyloop.txt": TableText(BUILT_IN).encode("ascii"),
        "_stuff_/smalloop.txt": loops,
        "_stuff_/initloop.txt": loops,
    }


def Check(files):
    """Each table parses as the program reads it: 26 rows after the header,
    at most 25 entries, every angle within [-180, 180]; every letter that
    has entries has at least as many as the built-in table gives it."""
    problems = []
    for name in ("_stuff_/tinyloop.txt", "_stuff_/smalloop.txt", "_stuff_/initloop.txt"):
        if name not in files:
            continue
        lines = files[name].decode("ascii").split("\n")
        if not lines[0].startswith("#INIT_LOOP"):
            problems.append("%s: first line is not #INIT_LOOP" % name)
        for i, line in enumerate(lines[1:27]):
            count = int(line[2:6])
            if line[0] != chr(ord("A") + i) or count > 25 or len(line) != 7 + 12 * count:
                problems.append("%s: row %d malformed" % (name, i + 1))
                continue
            if line[0] not in NO_ENTRIES and count < len(BUILT_IN.get(line[0], BUILT_IN["other"])):
                problems.append("%s: row %d holds fewer entries than the built-in table" % (name, i + 1))
            for k in range(2 * count):
                v = float(line[7 + 6 * k:13 + 6 * k])
                if not -180 <= v <= 180:
                    problems.append("%s: row %d angle %g out of range" % (name, i + 1, v))
    return problems
