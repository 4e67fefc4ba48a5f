#!/usr/bin/python3
"""Writes a CCP4 map of a model's density computed by gemmi.

Usage: density_map.py MODEL.pdb OUT.ccp4 [D_MIN]
The density of the whole model (waters removed) at D_MIN angstroms (2 by
default), sampled at a third of D_MIN, over the model's box with 6 A to spare.
A model without a crystal cell (no CRYST1) is put in a P 1 box 14 A larger
than the model along each axis, so its periodic images do not touch.
"""
import sys

import gemmi
import numpy as np

st = gemmi.read_structure(sys.argv[1])
st.setup_entities()
st.remove_waters()
st.remove_hydrogens()
if not st.cell.is_crystal():
    size = st.calculate_box().get_size()
    st.cell = gemmi.UnitCell(size.x + 14, size.y + 14, size.z + 14, 90, 90, 90)
    st.spacegroup_hm = 'P 1'
dc = gemmi.DensityCalculatorX()
dc.d_min = float(sys.argv[3]) if len(sys.argv) > 3 else 2.0
dc.rate = 1.5
dc.set_grid_cell_and_spacegroup(st)
dc.put_model_density_on_grid(st[0])
m = gemmi.Ccp4Map()
m.grid = gemmi.FloatGrid(np.array(dc.grid, copy=True), st.cell, st.find_spacegroup())
m.update_ccp4_header()
m.set_extent(st.calculate_fractional_box(margin=6))
m.write_ccp4_map(sys.argv[2])
