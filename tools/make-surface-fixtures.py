#!/usr/bin/python3
"""Writes surface files in the MSMS and GRASP formats for the import tests.

The surface is a sphere triangulated by subdividing an icosahedron (level 5:
10242 vertices, 20480 triangles), centred on a point and with a radius the
caller chooses, wound outward.  Written into the folder given:
  sphere.vert, sphere.face       MSMS vertex and face files
  sphere3.srf                    GRASP format 2, three blocks (vertices, normals, triangles)
  sphere4.srf                    GRASP format 2, four blocks (vertices, accessibles, normals,
                                 triangles) and a potentials block (potential = z coordinate)
Usage: make-surface-fixtures.py FOLDER [LEVEL] [CX CY CZ RADIUS]
"""
import math
import os
import struct
import sys


def icosphere(level):
    t = (1 + 5 ** 0.5) / 2
    verts = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
             (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    verts = [tuple(c / math.sqrt(sum(x * x for x in v)) for c in v) for v in verts]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(level):
        cache = {}

        def middle(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                m = [(verts[a][i] + verts[b][i]) / 2 for i in range(3)]
                n = math.sqrt(sum(x * x for x in m))
                verts.append(tuple(x / n for x in m))
                cache[key] = len(verts) - 1
            return cache[key]

        new = []
        for a, b, c in faces:
            ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
            new += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = new
    return verts, faces


def write_msms(folder, name, verts, faces, centre, radius):
    with open(os.path.join(folder, name + ".vert"), "w") as f:
        f.write("# MSMS solvent excluded surface vertices for %s\n" % name)
        f.write("#vertex #sphere density probe_r\n")
        f.write("%7d %7d %6.2f %4.2f\n" % (len(verts), 1, 3.0, 1.5))
        for v in verts:
            p = [centre[i] + radius * v[i] for i in range(3)]
            f.write("%9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %7d %7d %2d\n" % (p[0], p[1], p[2], v[0], v[1], v[2], 0, 1, 2))
    with open(os.path.join(folder, name + ".face"), "w") as f:
        f.write("# MSMS solvent excluded surface faces for %s\n" % name)
        f.write("#faces  #sphere density probe_r\n")
        f.write("%7d %7d %6.2f %4.2f\n" % (len(faces), 1, 3.0, 1.5))
        for a, b, c in faces:
            f.write("%6d %6d %6d %2d %6d\n" % (a + 1, b + 1, c + 1, 1, 1))


def record(data):
    return struct.pack(">i", len(data)) + data + struct.pack(">i", len(data))


def text80(s):
    return s.encode("ascii").ljust(80)


def write_grasp(path, verts, faces, centre, radius, four_blocks):
    points = [tuple(centre[i] + radius * v[i] for i in range(3)) for v in verts]
    blocks = "vertices,accessibles,normals,triangles" if four_blocks else "vertices,normals,triangles"
    out = record(text80("format=2"))
    out += record(text80(blocks))
    out += record(text80("potentials" if four_blocks else ""))
    out += record(text80("%6d%6d%6d%12.6f" % (len(verts), len(faces), 65, 0.5)))
    out += record(text80("%12.6f%12.6f%12.6f" % tuple(centre)))
    assert len(out) == 440
    floats = lambda rows: b"".join(struct.pack(">3f", *r) for r in rows)
    out += record(floats(points))
    if four_blocks:
        out += record(floats([tuple(p[i] + 1.4 * v[i] for i in range(3)) for p, v in zip(points, verts)]))
    out += record(floats(verts))
    out += record(b"".join(struct.pack(">3i", a + 1, b + 1, c + 1) for a, b, c in faces))
    if four_blocks:
        out += record(b"".join(struct.pack(">f", p[2]) for p in points))
    with open(path, "wb") as f:
        f.write(out)


def main():
    folder = sys.argv[1]
    level = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    centre = [float(x) for x in sys.argv[3:6]] if len(sys.argv) > 5 else [0.0, 0.0, 0.0]
    radius = float(sys.argv[6]) if len(sys.argv) > 6 else 10.0
    verts, faces = icosphere(level)
    os.makedirs(folder, exist_ok=True)
    write_msms(folder, "sphere", verts, faces, centre, radius)
    write_grasp(os.path.join(folder, "sphere3.srf"), verts, faces, centre, radius, False)
    write_grasp(os.path.join(folder, "sphere4.srf"), verts, faces, centre, radius, True)


if __name__ == "__main__":
    main()
