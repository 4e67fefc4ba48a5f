#!/usr/bin/python3
"""Writes a potential map in the phimap layout: Fortran sequential records,
big-endian, as written on a big-endian machine.

  make-phimap.py OUT LAYOUT IGRID SCALE MIDX MIDY MIDZ [VALUES]

LAYOUT 1 is the fixed 65-point file whose last record holds the scale and
the midpoint; LAYOUT 2 adds the grid size to that record.  With VALUES
"grid" (the default) the value at grid point (i, j, k), counted from 0 with
x fastest, is i + 100 j + 10000 k, so a reader's placement of every point
can be checked.  With VALUES "x" it is the point's x less the midpoint's, in
grid steps: negative on the low-x side, positive on the other, for checking
what a potential's sign does.
"""
import struct
import sys


def record(payload):
    return struct.pack('>i', len(payload)) + payload + struct.pack('>i', len(payload))


def main():
    out, layout, igrid = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    scale = float(sys.argv[4])
    mid = [float(v) for v in sys.argv[5:8]]
    values_kind = sys.argv[8] if len(sys.argv) > 8 else 'grid'
    if values_kind not in ('grid', 'x'):
        sys.exit('VALUES is grid or x')
    if layout == 1 and igrid != 65:
        sys.exit('layout 1 has 65 points per axis')
    values = bytearray()
    for k in range(igrid):
        for j in range(igrid):
            if values_kind == 'x':
                row = [i - (igrid - 1) / 2 for i in range(igrid)]
            else:
                row = [i + 100 * j + 10000 * k for i in range(igrid)]
            values += struct.pack('>%df' % igrid, *row)
    data = record(b'now starting phimap ')
    data += record(b'potential ' + b'phimap made by make-phimap.py'.ljust(60))
    data += record(bytes(values))
    data += record(b' end of phimap  ')
    trailer = struct.pack('>4f', scale, *mid)
    if layout == 2:
        trailer += struct.pack('>i', igrid)
    data += record(trailer)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
