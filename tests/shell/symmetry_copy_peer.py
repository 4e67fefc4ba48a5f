"""Compares a symmetry copy made by Celvane with gemmi's operator applied in
fractional coordinates.  Arguments: the PDB file, the operator, the copy's
atoms ("chain number name x y z" per line, file frame).  Prints the number of
atoms compared and the RMS deviation in angstroms after the whole-cell shift
that brings the two nearest."""
import sys

import gemmi
import numpy as np

pdb, op_text, copy_path = sys.argv[1:4]
st = gemmi.read_structure(pdb)
cell = st.cell
op = gemmi.Op(op_text.lower().replace(" ", ""))
original = {}
for chain in st[0]:
    for res in chain:
        for atom in res:
            key = (chain.name, str(res.seqid.num), atom.name)
            original.setdefault(key, atom.pos)  # the first alternative
ours, theirs = [], []
for line in open(copy_path):
    chain, number, name, x, y, z = line.split()
    if (chain, number, name) not in original:
        continue
    f = cell.fractionalize(original[(chain, number, name)])
    theirs.append(op.apply_to_xyz([f.x, f.y, f.z]))
    g = cell.fractionalize(gemmi.Position(float(x), float(y), float(z)))
    ours.append([g.x, g.y, g.z])
ours, theirs = np.array(ours), np.array(theirs)
shift = np.round(np.median(ours - theirs, axis=0))
sq = []
for a, b in zip(ours - shift, theirs):
    d = cell.orthogonalize(gemmi.Fractional(*(a - b)))
    sq.append(d.x * d.x + d.y * d.y + d.z * d.z)
print(len(sq), float(np.sqrt(np.mean(sq))))
