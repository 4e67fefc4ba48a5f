#!/usr/bin/python3
"""PyMOL's solvent-excluded surface of a PDB file, for peer tests and benchmarks.

Usage: pymol_surface.py FILE.pdb [SURFACE_QUALITY]
Prints one line: "area <A^2> triangles <n> seconds <s> cpu <s> atoms <n>",
the area summed over the triangles of PyMOL's surface (surface_type 0, probe
1.4 A) of the polymer's heavy atoms, and the wall and processor seconds PyMOL
took to build it.  Run without a window, PyMOL's refresh does not build the
surface: it marks it, and it is built when something next needs it.  Asking for the object's extent after the
refresh does (a second ask returns at once, and the first export afterwards
takes no longer than the second), so the refresh and that ask are what is
timed, not the VRML export that hands the triangles over, which takes far
longer.
"""
import resource
import sys
import time

import numpy as np
import pymol

pymol.finish_launching(["pymol", "-cq"])
from pymol import cmd  # noqa: E402

path = sys.argv[1]
quality = int(sys.argv[2]) if len(sys.argv) > 2 else 0
cmd.load(path, "m")
cmd.remove("solvent or hydro or not polymer")
cmd.set("surface_quality", quality)
cmd.set("solvent_radius", 1.4)


def processor():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


start, startCpu = time.time(), processor()
cmd.show_as("surface", "m")
cmd.refresh()
cmd.get_extent("m")
seconds, cpu = time.time() - start, processor() - startCpu
vrml = cmd.get_vrml()
points = vrml[vrml.index("point [") + 7:]
points = points[:points.index("]")]
P = np.array(points.replace(",", " ").split(), dtype=float).reshape(-1, 3)
index = vrml[vrml.index("coordIndex [") + 12:]
index = index[:index.index("]")]
I = np.array(index.replace(",", " ").split(), dtype=int).reshape(-1, 4)[:, :3]
a, b, c = P[I[:, 0]], P[I[:, 1]], P[I[:, 2]]
area = 0.5 * np.linalg.norm(np.cross(b - a, c - a), axis=1).sum()
print("area %.3f triangles %d seconds %.3f cpu %.3f atoms %d" % (area, len(I), seconds, cpu, cmd.count_atoms("m")))
