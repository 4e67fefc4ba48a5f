"""initloop.txt, smalloop.txt and tinyloop.txt: the (phi, psi) tables of
Build Loop, one row per letter 'A' to 'Z'.

tinyloop.txt (spans below 6) holds the program's built-in table.  The two
tables for longer spans hold fewer entries per letter, so that the search
over up to 19 positions stays tractable: the centres of the main basins of
the Ramachandran plot of protein structures (right-handed helix, beta strand,
polyproline II, left-handed helix, the bridge region; for glycine also its
extended basins at phi +80 and -80), as published in the Ramachandran-plot
surveys of Lovell et al., Proteins 50:437 (2003) and Hollingsworth and
Karplus, BioMol Concepts 1:271 (2010).  Proline keeps phi near -65.

Layout: "#INIT_LOOP" first, then per letter "%c %4d " and one "%6.1f%6.1f"
per entry.
"""

NO_ENTRIES = "BJOUXZ"

BUILT_IN = {
    "other": [(-120, 120), (60, 30), (-90, -30), (-70, -60), (-120, -175), (175, 150), (-90, 120)],
    "G": [(-120, 120), (60, 30), (-90, -30), (-70, -60), (-120, -175), (175, 150), (70, -60), (90, -90),
          (75, -120), (-15, -95)],
    "P": [(-60, 130), (-70, 0), (-70, -30), (-65, -35), (-65, -175), (-60, -60), (-70, -65)],
}

ALPHA_R, BETA, PPII, ALPHA_L, BRIDGE = (-63, -43), (-120, 130), (-65, 145), (57, 47), (-90, 0)
GLY_PLUS, GLY_MINUS = (80, -170), (-80, 170)

SMALL = {
    "other": [ALPHA_R, BETA, PPII, ALPHA_L, BRIDGE],
    "G": [ALPHA_R, BETA, PPII, ALPHA_L, BRIDGE, GLY_PLUS, GLY_MINUS],
    "P": [PPII, (-65, -30)],
}

INIT = {
    "other": [ALPHA_R, BETA, PPII],
    "G": [ALPHA_R, BETA, ALPHA_L, GLY_PLUS, GLY_MINUS],
    "P": [PPII, (-65, -30)],
}


def TableText(rows):
    lines = ["#INIT_LOOP"]
    for i in range(26):
        letter = chr(ord("A") + i)
        entries = [] if letter in NO_ENTRIES else rows.get(letter, rows["other"])
        lines.append("%c %4d " % (letter, len(entries)) + "".join("%6.1f%6.1f" % e for e in entries))
    return "\n".join(lines) + "\n"


def Generate():
    return {
        "_stuff_/tinyloop.txt": TableText(BUILT_IN).encode("ascii"),
        "_stuff_/smalloop.txt": TableText(SMALL).encode("ascii"),
        "_stuff_/initloop.txt": TableText(INIT).encode("ascii"),
    }


def Check(files):
    """Each table parses as the program reads it: 26 rows after the header,
    at most 25 entries, every angle within [-180, 180]."""
    problems = []
    for name in ("_stuff_/tinyloop.txt", "_stuff_/smalloop.txt", "_stuff_/initloop.txt"):
        if name not in files:
            continue
        lines = files[name].decode("ascii").split("\n")
        if not lines[0].startswith("#INIT_LOOP"):
            problems.append("%s: first line is not #INIT_LOOP" % name)
        for i, line in enumerate(lines[1:27]):
            count = int(line[2:6])
            if line[0] != chr(ord("A") + i) or count > 25 or len(line) != 7 + 12 * count:
                problems.append("%s: row %d malformed" % (name, i + 1))
                continue
            for k in range(2 * count):
                v = float(line[7 + 6 * k:13 + 6 * k])
                if not -180 <= v <= 180:
                    problems.append("%s: row %d angle %g out of range" % (name, i + 1, v))
    return problems
