"""Checks celvane-probe's analysis commands against gemmi, DSSP and FreeSASA.

usage: analysis_peer.py PROBE CHECK FILE [ARG]
  phipsi FILE        phi, psi and omega against gemmi within 0.01 degrees
  symop FILE OP      the operator against gemmi's cell and Op within 1e-3 A
  access FILE        Spearman rank correlation with FreeSASA's relative accessibility
  ss FILE            agreement of H / E / other with DSSP (printed; floor 70 %)
  hbonds FILE        backbone N..O pairs against DSSP's strongest (energy <= -2.0)
Prints what it compares and "N faults" at the end; the exit status is 1 on faults.
"""
import math
import os
import subprocess
import sys
import tempfile

import gemmi
import numpy

faults = 0


def fault(text):
    global faults
    faults += 1
    print("FAULT", text)


def probe(probe_path, *args):
    out = subprocess.run([probe_path, *args], capture_output=True, text=True, check=True).stdout
    return [line.split("\t") for line in out.splitlines()]


def angle_diff(a, b):
    d = (a - b + 180.0) % 360.0 - 180.0
    return abs(d)


def check_phipsi(probe_path, path):
    rows = probe(probe_path, "phipsi", path)
    st = gemmi.read_structure(path)
    st.setup_entities()
    expected = []
    for chain in st[0]:
        residues = [r for r in chain if gemmi.find_tabulated_residue(r.name) is not None
                    and gemmi.find_tabulated_residue(r.name).is_amino_acid()]
        for i, res in enumerate(residues):
            if i == 0 or i + 1 >= len(residues):
                continue
            prev, nxt = residues[i - 1], residues[i + 1]
            try:
                c0, n1 = prev["C"][0].pos, res["N"][0].pos
                c1, n2 = res["C"][0].pos, nxt["N"][0].pos
            except (RuntimeError, IndexError):
                continue
            if c0.dist(n1) > 2.0 or c1.dist(n2) > 2.0:
                continue
            phi, psi = gemmi.calculate_phi_psi(prev, res, nxt)
            omega = gemmi.calculate_omega(prev, res)
            expected.append((res.name, math.degrees(omega), math.degrees(phi), math.degrees(psi)))
    print("probe rows", len(rows), "gemmi residues", len(expected))
    if len(rows) != len(expected):
        fault("row count %d, gemmi %d" % (len(rows), len(expected)))
    worst = 0.0
    for row, exp in zip(rows, expected):
        if row[1] != exp[0]:
            fault("residue %s against %s" % (row[1], exp[0]))
            continue
        for k in range(3):
            d = angle_diff(float(row[3 + k]), exp[1 + k])
            worst = max(worst, d)
            if d > 0.01:
                fault("%s %s angle %d: %s against %.3f" % (row[0], row[1], k, row[3 + k], exp[1 + k]))
    print("largest difference %.4f degrees" % worst)


def check_symop(probe_path, path, op_text):
    before = [r for r in probe(probe_path, "dump", path) if len(r) > 9 and r[0] == "0" and r[7] != "-"]
    after = [r for r in probe(probe_path, "symop", path, op_text) if r[0] == "atom"]
    st = gemmi.read_structure(path)
    cell = st.cell
    op = gemmi.Op(op_text)
    print("atoms", len(before), len(after), "cell", cell, "op", op.triplet())
    if len(before) != len(after) or not before:
        fault("atom counts %d and %d" % (len(before), len(after)))
        return
    worst = 0.0
    for b, a in zip(before, after):
        pos = gemmi.Position(float(b[7]), float(b[8]), float(b[9]))
        frac = cell.fractionalize(pos)
        moved = op.apply_to_xyz([frac.x, frac.y, frac.z])
        want = cell.orthogonalize(gemmi.Fractional(*moved))
        got = gemmi.Position(float(a[5]), float(a[6]), float(a[7]))
        d = want.dist(got)
        worst = max(worst, d)
        if d > 1e-3:
            fault("%s %s %s: off by %.4f" % (a[1], a[2], a[4], d))
            if faults > 10:
                break
    print("largest difference %.5f A" % worst)


def ranks(values):
    order = numpy.argsort(values, kind="mergesort")
    r = numpy.empty(len(values))
    v = numpy.asarray(values)[order]
    i = 0
    while i < len(v):
        j = i
        while j + 1 < len(v) and v[j + 1] == v[i]:
            j += 1
        r[order[i:j + 1]] = (i + j) / 2.0
        i = j + 1
    return r


def without_water(path):
    fd, name = tempfile.mkstemp(suffix=".pdb")
    with os.fdopen(fd, "w") as out, open(path) as f:
        for line in f:
            if line.startswith(("ATOM", "HETATM", "CRYST1")) and line[17:20] not in ("HOH", "WAT", "SOL"):
                out.write(line)
        out.write("END\n")
    return name


def check_access(probe_path, path):
    ours = {}
    for r in probe(probe_path, "access", path):
        if r[0] == "access" and r[4] != "-":
            ours[(r[1], r[2])] = float(r[4])
    stripped = without_water(path)
    try:
        out = subprocess.run(["freesasa", "--hetatm", "--format=rsa", stripped], capture_output=True, text=True,
                             check=True).stdout
    finally:
        os.unlink(stripped)
    theirs = {}
    for line in out.splitlines():
        if not line.startswith("RES "):
            continue
        chain, num, rel = line[8], line[9:13].strip() + line[13].strip(), line[23:28].strip()
        if rel != "N/A":
            theirs[(chain if chain != " " else "_", num)] = float(rel)
    keys = [k for k in theirs if k in ours]
    a = ranks([ours[k] for k in keys])
    b = ranks([theirs[k] for k in keys])
    rho = float(numpy.corrcoef(a, b)[0, 1])
    print("residues compared", len(keys), "of", len(theirs), "Spearman %.3f" % rho)
    if len(keys) < 0.9 * len(theirs):
        fault("too few residues matched")
    if rho < 0.9:
        fault("Spearman %.3f below 0.9" % rho)


def dssp_records(path):
    fd, stripped = tempfile.mkstemp(suffix=".pdb")
    out_name = stripped + ".dssp"
    with os.fdopen(fd, "w") as out, open(path) as f:
        out.write("HEADER    TEST                                    01-JAN-00   XXXX              \n")
        for line in f:
            if line.startswith(("ATOM  ", "CRYST1")):
                out.write(line)
        out.write("END\n")
    try:
        subprocess.run(["mkdssp", "--output-format", "dssp", stripped, out_name], capture_output=True, check=True)
        lines = open(out_name).read().splitlines()
    finally:
        os.unlink(stripped)
        if os.path.exists(out_name):
            os.unlink(out_name)
    start = next(i for i, l in enumerate(lines) if l.startswith("  #  RESIDUE"))
    records = {}
    for l in lines[start + 1:]:
        if l[13] == "!":
            continue
        number = int(l[0:5])
        key = (l[11], l[5:10].strip() + l[10].strip())
        bonds = []
        for lo, hi in ((39, 50), (61, 72)):
            offset, energy = l[lo:hi].split(",")
            bonds.append((int(offset), float(energy)))
        records[number] = (key, l[16], bonds)
    return records


def check_ss(probe_path, path):
    ours = {(r[1], r[2]): r[4] for r in probe(probe_path, "ss", path) if r[0] == "residue"}
    records = dssp_records(path)
    same = total = 0
    for key, ss, _ in records.values():
        if key not in ours:
            continue
        theirs = ss if ss in "HE" else "-"
        total += 1
        same += ours[key] == theirs
    share = 100.0 * same / max(total, 1)
    print("secondary structure agreement with DSSP: %.1f %% of %d residues" % (share, total))
    if total < 0.9 * len(records) or share < 70.0:
        fault("agreement %.1f %% below the 70 %% floor" % share)


def check_hbonds(probe_path, path):
    ours = set()
    for r in probe(probe_path, "hbonds", path):
        if r[0] != "hbond":
            continue
        a, b = ((r[1], r[2]), r[4]), ((r[5], r[6]), r[8])
        if a[1] == "N" and b[1] == "O":
            ours.add((a[0], b[0]))
        elif a[1] == "O" and b[1] == "N":
            ours.add((b[0], a[0]))
    records = dssp_records(path)
    strong = set()
    for number, (key, _, bonds) in records.items():
        for offset, energy in bonds:
            if offset and energy <= -2.0 and number + offset in records:
                strong.add((key, records[number + offset][0]))
    found = len(strong & ours)
    share = 100.0 * found / max(len(strong), 1)
    print("DSSP strongest backbone H-bonds: %d, found here %d (%.1f %%); backbone pairs here %d" %
          (len(strong), found, share, len(ours)))
    if share < 80.0:
        fault("only %.1f %% of DSSP's strongest backbone H-bonds found" % share)


def main():
    probe_path, check, path = sys.argv[1:4]
    if check == "phipsi":
        check_phipsi(probe_path, path)
    elif check == "symop":
        check_symop(probe_path, path, sys.argv[4])
    elif check == "access":
        check_access(probe_path, path)
    elif check == "ss":
        check_ss(probe_path, path)
    elif check == "hbonds":
        check_hbonds(probe_path, path)
    else:
        sys.exit("unknown check " + check)
    print("%d faults" % faults)
    sys.exit(1 if faults else 0)


main()
