#!/usr/bin/python3
"""Checks the program's Coulomb potential against a numpy direct sum.

  coulomb_peer.py FOLDER DIELECTRIC

FOLDER holds charges.txt (x y z q, the program's charges in the layer's file
frame), grid.txt / grid.bin (the kept map) and vertices.txt (x y z potential
of every surface vertex).  Each value must equal sum q / (eps/561 max(d, 0.5))
within 1e-5 of the size of its terms, and within 1e-5 of itself where it is
at least 1 kT/e.
"""
import sys

import numpy as np


def direct_sum(charges, points, factor):
    value = np.zeros(len(points))
    size = np.zeros(len(points))
    for chunk in range(0, len(points), 4096):
        p = points[chunk:chunk + 4096]
        d = np.sqrt(((p[:, None, :] - charges[None, :, :3]) ** 2).sum(axis=2))
        terms = charges[None, :, 3] / (factor * np.maximum(d, 0.5))
        value[chunk:chunk + 4096] = terms.sum(axis=1)
        size[chunk:chunk + 4096] = np.abs(terms).sum(axis=1)
    return value, size


def check(name, ours, ref, size):
    gap = np.abs(ours - ref)
    worst = (gap / size).max()
    big = np.abs(ref) >= 1.0
    worst_big = (gap[big] / np.abs(ref[big])).max() if big.any() else 0.0
    print('%s: %d points, largest gap %.3g of the terms, %.3g of the value (|value| >= 1)'
          % (name, len(ref), worst, worst_big))
    return worst <= 1e-5 and worst_big <= 1e-5


def main():
    folder, eps = sys.argv[1], float(sys.argv[2])
    factor = eps / 561.0
    charges = np.loadtxt(folder + '/charges.txt', ndmin=2)
    with open(folder + '/grid.txt') as f:
        first = [int(v) for v in f.readline().split()]
        size = [int(v) for v in f.readline().split()]
        step = float(f.readline())
    values = np.fromfile(folder + '/grid.bin', dtype=np.float32).astype(float)
    k, j, i = np.meshgrid(*[np.arange(first[a], first[a] + size[a]) for a in (2, 1, 0)], indexing='ij')
    points = np.stack([i.ravel(), j.ravel(), k.ravel()], axis=1) * step
    points = points.astype(np.float32).astype(float)
    ok = check('grid', values, *direct_sum(charges, points, factor))
    vertices = np.loadtxt(folder + '/vertices.txt', ndmin=2)
    ok = check('vertices', vertices[:, 3], *direct_sum(charges, vertices[:, :3], factor)) and ok
    print('charges: %d, net %.3f' % (len(charges), charges[:, 3].sum()))
    sys.exit(0 if ok else 1)


if __name__ == '__main__':
    main()
