"""_loopDB_: the loop database that Build > Scan Loop Database reads, made
from the protein structures shipped in Debian packages (the first model of
each file; one entry per unbroken peptide run of a chain).

Layout (every 4-byte word big-endian, as the program reads it):
  int32 1, int32 version 26, int32 entry count, int32 longest entry (residues)
  per entry:
    8 bytes  name: 4-character PDB code, chain letter ('_' for none), zero bytes
    int32    n, the residues of the entry
    float32  resolution in A (0.0 for NMR structures)
    bytes    the n one-letter codes, then zero bytes up to the next multiple
             of 8.  Padding rule: at least one zero byte always follows the
             letters, so a sequence whose length is already a multiple of 8
             is followed by 8 zero bytes ((n // 8 + 1) * 8 bytes in all).
    float32  n x 12: N, CA, C, CB (x, y, z) per residue; glycine's CB, and a
             CB the file lacks, is 99.999 three times
    int32    -1 (end mark)

A run ends where a residue is not one of the 20 standard amino acids, lacks
N, CA or C, or is more than 2.0 A (C to next N) from the next one; runs
shorter than 8 residues are left out (a scan segment needs a residue before
and after it).
"""
import os
import struct

import gemmi

VERSION = 26
MIN_RUN = 8
BIOPYTHON = "/usr/share/doc/python-biopython-doc/Tests/PDB/"
MUSTANG = "/usr/share/doc/mustang-testdata/examples/pdbs/"
SOURCES = [
    # (code, path, Debian package).  Build Loop's own checks cut loops out
    # of structures left out here (il2 of pymol-data, 1A8O and 4CUP of the
    # Biopython tests), so that the database is judged on loops it has not
    # seen.
    ("1UBQ", "/usr/share/freesasa/test-data/1ubq.pdb", "freesasa"),
    ("1A0Q", "/usr/share/freesasa/test-data/1a0q.pdb", "freesasa"),
    ("1D3Z", "/usr/share/freesasa/test-data/1d3z.pdb", "freesasa"),
    ("2JO4", "/usr/share/freesasa/test-data/2jo4.pdb", "freesasa"),
    ("1TII", "/usr/share/pymol/data/demo/1tii.pdb", "pymol-data"),
    ("1HPV", "/usr/share/pymol/data/tut/1hpv.pdb", "pymol-data"),
    ("3AL1", "/usr/share/pymol/test/dat/3al1.pdb", "pymol-data"),
    ("2XHE", BIOPYTHON + "2XHE.cif.gz", "python-biopython-doc"),
    ("7DDO", BIOPYTHON + "7DDO.pdb.gz", "python-biopython-doc"),
    ("7CFN", BIOPYTHON + "7CFN.cif.gz", "python-biopython-doc"),
    ("6WQA", BIOPYTHON + "6WQA.cif.gz", "python-biopython-doc"),
    ("4ZHL", BIOPYTHON + "4ZHL.cif.gz", "python-biopython-doc"),
    ("1A7G", BIOPYTHON + "1A7G.cif.gz", "python-biopython-doc"),
    ("2OFG", BIOPYTHON + "2OFG.cif.gz", "python-biopython-doc"),
    ("1LCD", BIOPYTHON + "1LCD.cif.gz", "python-biopython-doc"),
    ("1AS5", BIOPYTHON + "1AS5.cif.gz", "python-biopython-doc"),
    ("2BEG", BIOPYTHON + "2BEG.cif.gz", "python-biopython-doc"),
    ("3JQH", BIOPYTHON + "3JQH.cif.gz", "python-biopython-doc"),
] + [(name[:4].upper(), MUSTANG + name + ".pdb", "mustang-testdata")
     for name in ("1ard", "1bboN", "1paa", "1sp1", "1sp2", "1zaa1", "1zaa2", "1zaa3", "1zfd", "1znf", "1znm",
                  "2drp1", "2drp2", "3znf", "5znf")]
MISSING = (99.999, 99.999, 99.999)
STANDARD = {"ALA": "A", "ARG": "R", "ASN": "N", "ASP": "D", "CYS": "C", "GLN": "Q", "GLU": "E", "GLY": "G",
            "HIS": "H", "ILE": "I", "LEU": "L", "LYS": "K", "MET": "M", "PHE": "F", "PRO": "P", "SER": "S",
            "THR": "T", "TRP": "W", "TYR": "Y", "VAL": "V"}


def SequenceBytes(n):
    return (n // 8 + 1) * 8


def Atom(residue, name):
    for a in residue:
        if a.name == name and a.altloc in ("\0", "A"):
            return (a.pos.x, a.pos.y, a.pos.z)
    return None


def Runs(path):
    """(chain name, [(letter, N, CA, C, CB)]) per unbroken run of the first model."""
    if ".cif" in path:
        st = gemmi.read_structure(path)
    else:
        # Columns after 72 of old files hold a line id, not the element and charge.
        st = gemmi.read_pdb(path, max_line_length=72)
    out = []
    for chain in st[0]:
        run = []
        for residue in chain:
            letter = STANDARD.get(residue.name)
            n, ca, c = Atom(residue, "N"), Atom(residue, "CA"), Atom(residue, "C")
            if letter is None or n is None or ca is None or c is None:
                if len(run) >= MIN_RUN:
                    out.append((chain.name, run))
                run = []
                continue
            cb = MISSING if letter == "G" else (Atom(residue, "CB") or MISSING)
            if run:
                pc = run[-1][3]
                if sum((pc[i] - n[i]) ** 2 for i in range(3)) > 4.0:
                    if len(run) >= MIN_RUN:
                        out.append((chain.name, run))
                    run = []
            run.append((letter, n, ca, c, cb))
        if len(run) >= MIN_RUN:
            out.append((chain.name, run))
    return st.resolution, out


def Entries():
    entries = []
    for code, path, package in SOURCES:
        resolution, runs = Runs(path)
        for chain, run in runs:
            letter = chain if len(chain) == 1 and chain.isalnum() else "_"
            entries.append({"name": code + letter, "resolution": resolution or 0.0, "run": run,
                            "package": package, "path": path})
    return entries


def Database(entries):
    longest = max(len(e["run"]) for e in entries)
    out = [struct.pack(">iiii", 1, VERSION, len(entries), longest)]
    for e in entries:
        run = e["run"]
        n = len(run)
        out.append(e["name"].encode("ascii").ljust(8, b"\0"))
        out.append(struct.pack(">if", n, e["resolution"]))
        out.append("".join(r[0] for r in run).encode("ascii").ljust(SequenceBytes(n), b"\0"))
        for r in run:
            out.append(struct.pack(">12f", *r[1], *r[2], *r[3], *r[4]))
        out.append(struct.pack(">i", -1))
    return b"".join(out)


def Generate():
    return {"_stuff_/_loopDB_": Database(Entries())}


def Read(data):
    """The entries of a database as (name, n, resolution, letters, points); raises ValueError."""
    one, version, count, longest = struct.unpack_from(">iiii", data, 0)
    if version != VERSION:
        raise ValueError("version %d" % version)
    at = 16
    entries = []
    for _ in range(count):
        name = data[at:at + 8]
        n, resolution = struct.unpack_from(">if", data, at + 8)
        if n < 1 or n > longest:
            raise ValueError("entry length %d" % n)
        at += 16
        letters = data[at:at + n].decode("ascii")
        if any(b != 0 for b in data[at + n:at + SequenceBytes(n)]):
            raise ValueError("padding of %s" % name)
        at += SequenceBytes(n)
        points = struct.unpack_from(">%df" % (12 * n), data, at)
        at += 48 * n
        (mark,) = struct.unpack_from(">i", data, at)
        at += 4
        if mark != -1:
            raise ValueError("end mark of %s" % name)
        entries.append((name.rstrip(b"\0").decode("ascii"), n, resolution, letters, points))
    if at != len(data):
        raise ValueError("%d bytes after the last entry" % (len(data) - at))
    return entries


def Check(files):
    problems = []
    data = files.get("_stuff_/_loopDB_")
    if data is None:
        return problems
    try:
        entries = Read(data)
    except (ValueError, struct.error) as e:
        return ["_loopDB_: " + str(e)]
    if len(data) > 4 * 1024 * 1024:
        problems.append("_loopDB_: larger than 4 MB")
    for name, n, resolution, letters, points in entries:
        if len(name) != 5 or not name[:4].isalnum():
            problems.append("_loopDB_: name %r" % name)
        for i in range(n - 1):
            c = points[12 * i + 6:12 * i + 9]
            nn = points[12 * (i + 1):12 * (i + 1) + 3]
            d = sum((c[k] - nn[k]) ** 2 for k in range(3)) ** 0.5
            if d > 2.0:
                problems.append("_loopDB_: %s broken between residues %d and %d (%.2f A)" % (name, i, i + 1, d))
                break
    return problems


if __name__ == "__main__":
    for e in Entries():
        print(e["name"], len(e["run"]), "%.2f" % e["resolution"], e["package"], os.path.basename(e["path"]))
