"""The gromos43a1 topology GROMACS's own pdb2gmx builds for a set of PDB
lines, preprocessed by grompp into one file, for the force-field peer checks."""
import os
import subprocess
import sys


def Run(cmd, cwd):
    r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("command failed: %s\n%s" % (" ".join(cmd), (r.stdout + r.stderr)[-3000:]))
    return r.stdout


def ProcessedTopology(lines, work):
    """Writes lines as work/in.pdb, builds its topology (no water, the file's
    hydrogens ignored) and returns the path of the preprocessed topology."""
    with open(os.path.join(work, "in.pdb"), "w") as f:
        f.writelines(lines)
    Run(["gmx", "-quiet", "pdb2gmx", "-f", "in.pdb", "-o", "out.gro", "-p", "topol.top", "-ff", "gromos43a1",
         "-water", "none", "-ignh"], work)
    with open(os.path.join(work, "em.mdp"), "w") as f:
        f.write("integrator=steep\nnsteps=0\ncutoff-scheme=Verlet\n")
    Run(["gmx", "-quiet", "editconf", "-f", "out.gro", "-o", "box.gro", "-d", "1.0"], work)
    Run(["gmx", "-quiet", "grompp", "-f", "em.mdp", "-c", "box.gro", "-p", "topol.top", "-pp", "processed.top",
         "-o", "em.tpr", "-maxwarn", "5"], work)
    return os.path.join(work, "processed.top")
