"""Checks the side chains the mutation tool places against the refmac
monomer library (bond lengths), for overlapping atoms, and that Discard
puts every residue back.

usage: mutation_peer.py PROBE BASE FILE
Runs "PROBE mutate FILE all all": every residue turned into every type and
put back.  Prints one line per fault and "N faults" at the end."""
import os
import subprocess
import sys

import gemmi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "model"))
from monomers import dictionary_bonds  # noqa: E402

BOND_TOLERANCE = 0.03
CLOSEST = 0.5
BACKBONE = ("N", "CA", "C", "O", "OXT")


def main():
    probe, base, path = sys.argv[1:4]
    env = dict(os.environ, QORTA_BASE=base)
    out = subprocess.run([probe, "mutate", path, "all", "all"], env=env, check=True,
                         capture_output=True, text=True).stdout
    st = gemmi.read_structure(path)
    st.remove_hydrogens()
    st.remove_alternative_conformations()
    model = st[0]
    ns = gemmi.NeighborSearch(model, st.cell, 5).populate()

    faults = 0
    contacts = []
    placed = restored = 0
    residue = None
    atoms = []

    def check():
        nonlocal faults, placed
        if residue is None:
            return
        chain, number, name = residue
        placed += 1
        pos = {a: gemmi.Position(*xyz) for a, xyz in atoms}
        for (a, b), ideal in dictionary_bonds(name, heavy_only=True).items():
            if a not in pos or b not in pos:
                continue
            if a in BACKBONE and b in BACKBONE:
                continue  # not placed by the tool
            d = pos[a].dist(pos[b])
            if abs(d - ideal) > BOND_TOLERANCE:
                faults += 1
                print("bond %s %s %s %s-%s %.3f ideal %.3f" % (chain, number, name, a, b, d, ideal))
        side = [(a, p) for a, p in pos.items() if a not in ("N", "CA", "C", "O")]
        names = list(pos)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                if pos[a].dist(pos[b]) < CLOSEST:
                    faults += 1
                    print("overlap %s %s %s %s %s" % (chain, number, name, a, b))
        # Other residues: the score avoids clashes but cannot always, so
        # these are counted for the record only.
        for a, p in side:
            for mark in ns.find_atoms(p, "\0", radius=CLOSEST):
                cra = mark.to_cra(model)
                if cra.residue.seqid.num != int(number.rstrip("ABCDEFGHIJ")) or cra.chain.name != chain:
                    contacts.append("%s %s %s %s with %s %s" % (chain, number, name, a, cra.residue.name,
                                                               cra.atom.name))

    for line in out.splitlines():
        f = line.split("\t")
        if f[0] == "residue":
            check()
            residue = (f[1], f[2], f[3])
            atoms = []
        elif f[0] == "atom":
            atoms.append((f[1].strip(), (float(f[2]), float(f[3]), float(f[4]))))
        elif f[0] == "restored":
            restored += 1
            if f[2] != "same" or float(f[3]) > 1e-6:
                faults += 1
                print("not restored: %s" % line)
    check()
    print("%d placed, %d restored, %d side-chain atoms within %.1f A of another residue"
          % (placed, restored, len(contacts), CLOSEST))
    if placed < 1000:
        faults += 1
        print("too few residues placed")
    print("%d faults" % faults)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
