#!/usr/bin/python3
"""Compares the program's Poisson-Boltzmann potential with APBS's.

  apbs_peer.py FOLDER PROTEIN_DIELECTRIC SOLVENT_DIELECTRIC

FOLDER holds 1ubq.pqr (the program's charges and radii), pb.txt / pb.bin
(the program's solved grid) and points.txt (x y z ... surface points).  APBS
solves the linear equation without ions on the van der Waals dielectric
boundary with the same trilinear charge spreading; both grids are
interpolated at the points.  Passes when at the points whose APBS potential
is at least 0.5 kT/e the median relative difference is at most 10 % and
nine in ten lie within 20 %.
"""
import glob
import subprocess
import sys

import numpy as np

INPUT = """read
  mol pqr 1ubq.pqr
end
elec name pb
  mg-manual
  dime 129 129 129
  glen 80 80 80
  gcent mol 1
  mol 1
  lpbe
  bcfl mdh
  pdie %s
  sdie %s
  chgm spl0
  srfm mol
  srad 0.0
  sdens 10.0
  temp 298.15
  calcenergy no
  calcforce no
  write pot dx pot
end
quit
"""


def read_dx(path):
    counts = origin = None
    deltas = []
    values = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words or words[0] == '#':
                continue
            if line.startswith('object 1'):
                counts = [int(v) for v in words[-3:]]
            elif words[0] == 'origin':
                origin = np.array([float(v) for v in words[1:4]])
            elif words[0] == 'delta':
                deltas.append(max(float(v) for v in words[1:4]))
            elif words[0][0] in '-0123456789.':
                values.extend(float(v) for v in words)
    grid = np.array(values).reshape(counts)  # x slowest, z fastest
    return origin, np.array(deltas), grid


def interpolate(origin, delta, grid, points):
    """Trilinear; grid indexed [x, y, z]."""
    u = (points - origin) / delta
    base = np.floor(u).astype(int)
    frac = u - base
    out = np.zeros(len(points))
    for dx in (0, 1):
        for dy in (0, 1):
            for dz in (0, 1):
                w = (frac[:, 0] if dx else 1 - frac[:, 0]) * (frac[:, 1] if dy else 1 - frac[:, 1]) * \
                    (frac[:, 2] if dz else 1 - frac[:, 2])
                out += w * grid[base[:, 0] + dx, base[:, 1] + dy, base[:, 2] + dz]
    return out


def main():
    folder, pdie, sdie = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(folder + '/apbs.in', 'w') as f:
        f.write(INPUT % (pdie, sdie))
    run = subprocess.run(['apbs', 'apbs.in'], cwd=folder, capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout[-2000:], run.stderr[-2000:])
        sys.exit(2)
    apbs = read_dx(sorted(glob.glob(folder + '/pot*.dx'))[0])  # some versions add -PE0
    with open(folder + '/pb.txt') as f:
        first = np.array([int(v) for v in f.readline().split()])
        size = [int(v) for v in f.readline().split()]
        step = float(f.readline())
    ours = np.fromfile(folder + '/pb.bin', dtype=np.float32).astype(float).reshape(size[::-1]).transpose(2, 1, 0)
    points = np.loadtxt(folder + '/points.txt', ndmin=2)[:, :3]
    a = interpolate(*apbs, points)
    b = interpolate(first * step, np.array([step] * 3), ours, points)
    strong = np.abs(a) >= 0.5
    rel = np.abs(b[strong] - a[strong]) / np.abs(a[strong])
    median, within = np.median(rel), np.mean(rel <= 0.2)
    print('points %d, with |APBS| >= 0.5 kT/e: %d; median relative difference %.3f, within 20 %%: %.3f; '
          'correlation %.4f' % (len(points), strong.sum(), median, within, np.corrcoef(a, b)[0, 1]))
    sys.exit(0 if median <= 0.10 and within >= 0.9 else 1)


if __name__ == '__main__':
    main()
