#!/usr/bin/python3
"""Least-squares superposition with numpy (Kabsch, by singular value
decomposition) for the cases in a file:
    case N            then N lines "tx ty tz mx my mz"
Prints "case RMS" per case, the RMS after the best proper rotation of the
moving points onto the target points."""
import sys

import numpy as np


def kabsch_rms(target, moving):
    t = target - target.mean(axis=0)
    m = moving - moving.mean(axis=0)
    u, s, vt = np.linalg.svd(m.T @ t)
    d = np.sign(np.linalg.det(u @ vt))
    r = (u @ np.diag([1.0, 1.0, d]) @ vt).T
    moved = (r @ m.T).T
    return np.sqrt(((moved - t) ** 2).sum(axis=1).mean())


def main(path):
    lines = open(path).read().split("\n")
    i = 0
    index = 0
    while i < len(lines):
        if not lines[i].startswith("case"):
            i += 1
            continue
        n = int(lines[i].split()[1])
        rows = np.array([[float(v) for v in lines[i + 1 + k].split()] for k in range(n)])
        print("%d %.12f" % (index, kabsch_rms(rows[:, :3], rows[:, 3:])))
        index += 1
        i += n + 1


if __name__ == "__main__":
    main(sys.argv[1])
