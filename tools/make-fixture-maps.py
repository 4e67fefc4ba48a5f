#!/usr/bin/python3
"""Writes the density-map fixtures under tests/fixtures/maps/.

Density is computed by gemmi from tests/fixtures/1ubq.pdb at 2.5 A and cut to
a small box; gemmi writes the little-endian CCP4 map, our own small writers the
big-endian copy, two CCP4 maps with other axis orders, the X-PLOR map and the
DN6 map (bytes in bricks of 8 x 8 x 8), all from the same grid.
Usage: tools/make-fixture-maps.py [REPO_ROOT]
"""
import os
import struct
import sys

import gemmi
import numpy as np

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
out = os.path.join(root, 'tests', 'fixtures', 'maps')
os.makedirs(out, exist_ok=True)

st = gemmi.read_structure(os.path.join(root, 'tests', 'fixtures', '1ubq.pdb'))
st.setup_entities()
st.remove_waters()
dc = gemmi.DensityCalculatorX()
dc.d_min = 2.5
dc.rate = 1.5
dc.set_grid_cell_and_spacegroup(st)
dc.put_model_density_on_grid(st[0])

m = gemmi.Ccp4Map()
# A fresh grid: the calculator's own grid is refused by the header code.
m.grid = gemmi.FloatGrid(np.array(dc.grid, copy=True), st.cell, st.find_spacegroup())
m.update_ccp4_header()
# A box of about 14 x 13 x 11 points around the middle of the protein.
box = gemmi.FractionalBox()
centre = st.cell.fractionalize(st[0].calculate_center_of_mass())
for d in ((-0.11, -0.13, -0.17), (0.11, 0.13, 0.17)):
    box.extend(gemmi.Fractional(centre.x + d[0], centre.y + d[1], centre.z + d[2]))
m.set_extent(box)  # also rewrites the header's sizes and origin
m.write_ccp4_map(os.path.join(out, 'ubq.ccp4'))

# The grid as written: header words and values in file order (x fastest).
raw = open(os.path.join(out, 'ubq.ccp4'), 'rb').read()
header = list(struct.unpack('<256i', raw[:1024]))
nsymbt = header[23]
nx, ny, nz = header[0:3]
first = header[4:7]
intervals = header[7:10]
cell = struct.unpack('<6f', raw[40:64])
assert header[16:19] == [1, 2, 3]
data = np.frombuffer(raw[1024 + nsymbt:], dtype='<f4').reshape(nz, ny, nx)  # [z][y][x]


def ccp4_bytes(order, cols_first, values_czyx, endian):
    """Header and data for a map whose columns/rows/sections are the axes in order."""
    h = list(header)
    shape = [nx, ny, nz]
    h[0:3] = [shape[a - 1] for a in order]
    h[4:7] = [first[a - 1] for a in order]
    h[16:19] = list(order)
    h[23] = 0
    fmt = endian + '256i'
    hb = bytearray(struct.pack(fmt, *h))
    # The reals (cell, min/max/mean, rms) are copied as floats.
    floats = struct.unpack('<256f', raw[:1024])
    for w in list(range(10, 16)) + [19, 20, 21, 54]:
        struct.pack_into(endian + 'f', hb, 4 * w, floats[w])
    hb[208:212] = b'MAP '
    hb[212:216] = bytes([0x11, 0x11, 0, 0]) if endian == '>' else bytes([0x44, 0x41, 0, 0])
    return bytes(hb) + np.ascontiguousarray(values_czyx).astype(endian + 'f4').tobytes()


with open(os.path.join(out, 'ubq-be.ccp4'), 'wb') as f:
    f.write(ccp4_bytes((1, 2, 3), None, data, '>'))
# Columns along y, rows along x, sections along z: file[z][x][y].
with open(os.path.join(out, 'ubq-213.ccp4'), 'wb') as f:
    f.write(ccp4_bytes((2, 1, 3), None, data.transpose(0, 2, 1), '<'))
# Columns along z, rows along x, sections along y: file[y][x][z].
with open(os.path.join(out, 'ubq-312.ccp4'), 'wb') as f:
    f.write(ccp4_bytes((3, 1, 2), None, data.transpose(1, 2, 0), '<'))

# X-PLOR: text, sections along z, x fastest, six values of 12 characters a line.
with open(os.path.join(out, 'ubq.xplor'), 'w') as f:
    f.write('\n')
    f.write('%8d !NTITLE\n' % 1)
    f.write(' REMARKS density of 1ubq computed by gemmi at 2.5 A\n')
    f.write(''.join('%8d%8d%8d' % (intervals[i], first[i], first[i] + (nx, ny, nz)[i] - 1)
                    for i in range(3)) + '\n')
    f.write(''.join('%12.5E' % c for c in cell) + '\n')
    f.write('ZYX\n')
    for k in range(nz):
        f.write('%8d\n' % (first[2] + k))
        vals = data[k].reshape(-1)
        for i in range(0, len(vals), 6):
            f.write(''.join('%12.5E' % v for v in vals[i:i + 6]) + '\n')
    f.write('%8d\n' % -9999)
# DN6: 512-byte header of big-endian 16-bit words, then 512-byte bricks (z-brick
# outermost, x-brick innermost), each point one byte at 64z + 8y + x, the two
# bytes of every 16-bit pair swapped; value = (byte - plus) * 100 / prod100.
lo, hi = float(data.min()), float(data.max())
prod100 = min(32767, int(254 / (hi - lo) * 100))
plus = int(round(-lo * prod100 / 100))
factor = 100
words = list(first) + [nx, ny, nz] + list(intervals) + \
    [int(round(c * factor)) for c in cell] + [prod100, plus, factor]
header = struct.pack('>18h', *words) + bytes(512 - 36)
quantised = np.clip(np.rint(data * prod100 / 100 + plus), 0, 255).astype(np.uint8)
bricks = []
for bz in range(0, nz, 8):
    for by in range(0, ny, 8):
        for bx in range(0, nx, 8):
            brick = np.zeros((8, 8, 8), dtype=np.uint8)
            part = quantised[bz:bz + 8, by:by + 8, bx:bx + 8]
            brick[:part.shape[0], :part.shape[1], :part.shape[2]] = part
            b = bytearray(brick.tobytes())
            b[0::2], b[1::2] = b[1::2], b[0::2]
            bricks.append(bytes(b))
with open(os.path.join(out, 'ubq.dn6'), 'wb') as f:
    f.write(header + b''.join(bricks))
print('grid', nx, ny, nz, 'first', first, 'intervals', intervals, 'rms', struct.unpack('<f', raw[216:220])[0])
