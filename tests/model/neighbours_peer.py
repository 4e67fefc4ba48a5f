"""Residues with a heavy atom within a radius of a heavy atom of the seed residues, by gemmi NeighborSearch.

usage: neighbours_peer.py [--no-water] FILE RADIUS SEED...   each SEED is chain:number ('_' for a blank chain)
Prints the neighbour residues (the seeds included) as chain:number, one a line, sorted;
with --no-water the waters are left out, as a load that ignores the solvent does.
"""
import sys

import gemmi


def key(chain, res):
    return (chain.name.strip() or "_") + ":" + str(res.seqid.num) + res.seqid.icode.strip()


def main():
    if sys.argv[1] == "--no-water":
        del sys.argv[1]
        no_water = True
    else:
        no_water = False
    # Some entries carry other text in the charge columns (79-80); the
    # element columns end at 78.
    with open(sys.argv[1]) as f:
        lines = [l.rstrip("\n")[:78] if l.startswith(("ATOM", "HETATM")) else l.rstrip("\n") for l in f]
    st = gemmi.read_pdb_string("\n".join(lines) + "\n")
    st.remove_hydrogens()
    st.remove_alternative_conformations()
    if no_water:
        st.remove_waters()
    model = st[0]
    radius = float(sys.argv[2])
    seeds = set(sys.argv[3:])
    ns = gemmi.NeighborSearch(model, st.cell, max(radius, 5)).populate()
    found = set()
    for chain in model:
        for res in chain:
            if key(chain, res) not in seeds:
                continue
            for atom in res:
                for mark in ns.find_atoms(atom.pos, "\0", radius=radius):
                    cra = mark.to_cra(model)
                    if cra.atom.pos.dist(atom.pos) <= radius:
                        found.add(key(cra.chain, cra.residue))
    for k in sorted(found):
        print(k)


main()
