#!/usr/bin/python3
"""PyMOL's polar contacts and secondary structure of a PDB file, timed, for bench_hbonds.

Usage: pymol_analysis.py FILE.pdb [ROUNDS]
Prints one line: "contacts <s> dss <s> atoms <n>", the median seconds over
ROUNDS (default 3) of the polar contacts of the whole molecule with itself
(distance mode 2, what the Action menu's "find polar contacts" runs) and of
its secondary-structure assignment (dss), and the atoms PyMOL holds.
"""
import statistics
import sys
import time

import pymol

pymol.finish_launching(["pymol", "-cq"])
from pymol import cmd  # noqa: E402

path = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
cmd.load(path, "m")
contacts, dss = [], []
for _ in range(rounds):
    cmd.delete("hb")
    start = time.perf_counter()
    cmd.distance("hb", "m", "m", mode=2)
    contacts.append(time.perf_counter() - start)
    start = time.perf_counter()
    cmd.dss("m")
    dss.append(time.perf_counter() - start)
print("contacts %.4f dss %.4f atoms %d" % (statistics.median(contacts), statistics.median(dss), cmd.count_atoms("m")))
