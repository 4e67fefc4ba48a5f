#!/usr/bin/python3
"""Checks a raw sequence loaded by `celvane-probe dump --sequence`.

usage: check_sequence.py PROBE LIBRARY FASTA

The backbone must have phi -65, psi -40 and omega 180 as Biopython measures
them, and every rebuilt side chain the bond lengths of the refmac monomer
dictionary (within 0.03 A).  Prints one line per fault; exit 1 on any.
"""
import math
import subprocess
import sys

import gemmi
from Bio.PDB import PDBParser, PPBuilder
from Bio.PDB.vectors import calc_dihedral

from monomers import dictionary_bonds

def main():
    probe, library, fasta = sys.argv[1:4]
    out = subprocess.run([probe, "dump", "--sequence", "--library", library, fasta],
                         check=True, capture_output=True, text=True).stdout
    st = gemmi.Structure()
    model = gemmi.Model("1")
    chains = {}
    residues = {}
    faults = []
    for line in out.splitlines():
        f = line.split("\t")
        if not f[0].isdigit():
            continue
        _, gi, chain, resn, num, name, el, x, y, z = f[:10]
        if x == "-":
            faults.append("%s %s %s: atom left missing" % (resn, num, name))
            continue
        key = (chain, int(num))
        if key not in residues:
            r = gemmi.Residue()
            r.name = resn
            r.seqid = gemmi.SeqId(int(num), " ")
            residues[key] = r
            chains.setdefault(chain, []).append(key)
        a = gemmi.Atom()
        a.name = name
        a.element = gemmi.Element(el)
        a.pos = gemmi.Position(float(x), float(y), float(z))
        residues[key].add_atom(a)
    for cname, keys in chains.items():
        ch = gemmi.Chain(cname.strip() or "A")
        for k in keys:
            ch.add_residue(residues[k])
        model.add_chain(ch)
    st.add_model(model)
    st.setup_entities()
    pdb = fasta + ".pdb"
    st.write_pdb(pdb)
    s = PDBParser(QUIET=True).get_structure("seq", pdb)
    for pp in PPBuilder().build_peptides(s):
        angles = pp.get_phi_psi_list()
        for i, (phi, psi) in enumerate(angles):
            if i > 0 and abs(math.degrees(phi) + 65) > 0.5:
                faults.append("residue %d phi %.2f" % (i + 1, math.degrees(phi)))
            if i < len(angles) - 1 and abs(math.degrees(psi) + 40) > 0.5:
                faults.append("residue %d psi %.2f" % (i + 1, math.degrees(psi)))
        for i in range(1, len(pp)):
            p, q = pp[i - 1], pp[i]
            omega = math.degrees(calc_dihedral(p["CA"].get_vector(), p["C"].get_vector(),
                                               q["N"].get_vector(), q["CA"].get_vector()))
            if abs(abs(omega) - 180) > 0.5:
                faults.append("residue %d omega %.2f" % (i + 1, omega))
    checked = 0
    for (chain, num), r in residues.items():
        bonds = dictionary_bonds(r.name)
        names = {a.name: a.pos for a in r}
        for (a, b), length in bonds.items():
            if a in ("N", "C", "O") or b in ("N", "C", "O") or a not in names or b not in names:
                continue
            d = names[a].dist(names[b])
            checked += 1
            if abs(d - length) > 0.03:
                faults.append("%s %d %s-%s %.3f, dictionary %.3f" % (r.name, num, a, b, d, length))
    for f in faults:
        print(f)
    print("%s: %d residues, %d side-chain bonds checked, %d faults" % (fasta, len(residues), checked, len(faults)))
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
