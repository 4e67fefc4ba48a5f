#!/usr/bin/python3
"""Reads a PDB file written after building with gemmi and prints what the
building test checks, one "key value" line each:
    peptide-C-N, N-CA, CA-C, C=O   for each residue after residue AFTER of chain
                                   A (the added ones), from the one before it
    oxt                            distance from the last added residue's C to its OXT
    amide-H                        distance from the first added residue's N to its H
    water                          distance from the last water of the file to atom
                                   PARTNER_ATOM of residue PARTNER
Usage: built_geometry.py FILE AFTER PARTNER PARTNER_ATOM"""
import sys

import gemmi


def main(path, after, partner, partner_atom):
    st = gemmi.read_pdb(path)
    chain = st[0]["A"]
    residues = list(chain)
    start = next(i for i, r in enumerate(residues) if r.seqid.num == after and r.name != "HOH")
    added = []
    for r in residues[start + 1:]:
        if r.het_flag == "H" or r.name == "HOH":
            break
        added.append(r)
    print("added %d" % len(added))
    before = residues[start]
    for r in added:
        print("peptide-C-N %.4f" % before["C"][0].pos.dist(r["N"][0].pos))
        print("N-CA %.4f" % r["N"][0].pos.dist(r["CA"][0].pos))
        print("CA-C %.4f" % r["CA"][0].pos.dist(r["C"][0].pos))
        print("C=O %.4f" % r["C"][0].pos.dist(r["O"][0].pos))
        before = r
    last = added[-1]
    print("oxt %.4f" % last["C"][0].pos.dist(last["OXT"][0].pos))
    first = added[0]
    print("amide-H %.4f" % first["N"][0].pos.dist(first["H"][0].pos))
    waters = [r for ch in st[0] for r in ch if r.name == "HOH"]
    ref = next(r for r in residues if r.seqid.num == partner and r.name != "HOH")
    print("water %.4f" % waters[-1][0].pos.dist(ref[partner_atom][0].pos))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]))
