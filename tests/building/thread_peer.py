#!/usr/bin/python3
"""Threads a raw sequence onto a structure with celvane-probe and checks the
model against the structure as gemmi reads it.  Arguments: probe, file.

1. The structure's own sequence: every model atom lies on the structure's
   atom of the same residue and name (within 1e-6 A), and every atom of the
   structure's amino acids is there.
2. A point mutant: every residue but the mutated one is as in 1; the mutated
   one keeps the backbone and has the new type's side chain.
Prints the faults and "N faults"; exits 1 when there is any."""
import os
import subprocess
import sys
import tempfile

import gemmi


def Residues(path):
    st = gemmi.read_pdb(path)
    st.remove_waters()
    st.remove_ligands_and_waters()
    out = []
    for residue in st[0][0]:
        atoms = {}
        for atom in residue:
            # The chain-end oxygen is a pseudo-group of the template's own,
            # which a raw sequence does not have.
            if atom.name != "OXT":
                atoms.setdefault(atom.name, (atom.pos.x, atom.pos.y, atom.pos.z))
        out.append((residue.seqid.num, residue.name, atoms))
    return out


def Thread(probe, path, sequence, folder):
    fasta = os.path.join(folder, "model.fasta")
    with open(fasta, "w") as f:
        f.write(">model\n%s\n" % sequence)
    out = subprocess.run([probe, "thread", path, fasta], capture_output=True, text=True, check=True).stdout
    model = {}
    for line in out.splitlines():
        f = line.split("\t")
        if f[0] == "atom":
            model.setdefault(int(f[1]), [f[2], {}])[1][f[3]] = tuple(float(v) for v in f[4:7])
    return model


def Compare(residues, model, mutated, newName, faults):
    compared = 0
    for index, (num, name, atoms) in enumerate(residues, start=1):
        got = model.get(index)
        if not got:
            faults.append("residue %d missing from the model" % num)
            continue
        gotName, gotAtoms = got
        if index == mutated:
            if gotName != newName:
                faults.append("residue %d is %s, not %s" % (num, gotName, newName))
            for a in ("N", "CA", "C", "O"):
                if max(abs(p - q) for p, q in zip(gotAtoms.get(a, (1e9,) * 3), atoms[a])) > 1e-6:
                    faults.append("mutated residue %d: backbone %s moved" % (num, a))
            if "CB" not in gotAtoms or set(gotAtoms) == set(atoms):
                faults.append("mutated residue %d has no side chain of its own" % num)
            continue
        if set(gotAtoms) != set(atoms):
            faults.append("residue %d atoms %s, file %s" % (num, sorted(gotAtoms), sorted(atoms)))
        for a, p in atoms.items():
            q = gotAtoms.get(a)
            if q is None:
                continue
            worst = max(abs(x - y) for x, y in zip(p, q))
            compared += 1
            if worst > 1e-6:
                faults.append("residue %d atom %s off by %.3e" % (num, a, worst))
    return compared


def main(probe, path):
    residues = Residues(path)
    sequence = "".join(gemmi.find_tabulated_residue(name).one_letter_code.upper() for _, name, _ in residues)
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        compared = Compare(residues, Thread(probe, path, sequence, folder), None, None, faults)
        print("same sequence: %d atoms compared" % compared)
        at = 30  # Ile 30 of ubiquitin becomes Phe
        mutant = sequence[:at - 1] + "F" + sequence[at:]
        compared = Compare(residues, Thread(probe, path, mutant, folder), at, "PHE", faults)
        print("point mutant: %d atoms compared" % compared)
    for f in faults:
        print(f)
    print("%d faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
