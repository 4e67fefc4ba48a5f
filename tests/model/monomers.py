"""Bond lengths of the refmac monomer library (Debian's refmac-dictionary)."""
import os

import gemmi

MONOMER_DIR = "/usr/share/refmac/monomers"
_cache = {}


def dictionary_bonds(resn, heavy_only=False):
    """{(atom1, atom2): ideal length} of one residue type."""
    key = (resn, heavy_only)
    if key not in _cache:
        path = os.path.join(MONOMER_DIR, resn[0].lower(), resn + ".cif")
        with open(path) as f:
            text = f.read()
        # Some files of the package carry stray text before the first "data_".
        block = gemmi.cif.read_string(text[text.index("data_"):]).find_block("comp_" + resn)
        bonds = {}
        for row in block.find("_chem_comp_bond.", ["atom_id_1", "atom_id_2", "value_dist"]):
            if heavy_only and (row[0].startswith("H") or row[1].startswith("H")):
                continue
            bonds[(row[0], row[1])] = float(row[2])
        _cache[key] = bonds
    return _cache[key]
