"""PyMOL's frame time for bench_glview, run inside PyMOL's own window:

  pymol -q -x -i -F -W 1024 -H 768 pymol_frames.py -- FILE STYLE VIEW-WIDTH
        VIEW-HEIGHT WIDTH HEIGHT DISTANCE ANGLE FRAMES LEAST SECONDS RESULT
        [PICTURE]

FILE is drawn as STYLE (lines, sticks, spheres, cartoon, surface) with the
solvent removed, in a VIEW-WIDTH x VIEW-HEIGHT view.  The molecule is
placed as bench_glview's own view places it: the centre of its atoms' box
on the view's axis, seen with the program's field of view (ANGLE degrees) from DISTANCE
angstroms, then moved nearer or farther until the box of its drawn pixels
is WIDTH x HEIGHT pixels, the size of the program's own first frame (PyMOL's
`zoom all, complete=1` leaves a wide margin, so its molecule alone would
cover far fewer pixels).  The clipping planes move with the camera, keeping
a slab round every atom however the molecule turns.  Then the molecule turns 3
degrees a frame, each frame drawn and swapped onto the screen by the Qt
widget's own redraw and finished with glFinish in PyMOL's context.

RESULT gets one line: "median-seconds atoms view-width view-height
drawn-width drawn-height edges", the drawn box that of the first frame
timed, edges those of the view it touches (1 left, 2 bottom, 4 right, 8
top).  PICTURE, when given, gets that frame as a PPM picture.
"""
import sys
import time

import numpy
from OpenGL.GL import GL_BACK, GL_RGB, GL_UNSIGNED_BYTE, glFinish, glReadBuffer, glReadPixels
from pmg_qt import pymol_qt_gui
from pymol import cmd

path, style = sys.argv[1], sys.argv[2]
view_width, view_height = int(sys.argv[3]), int(sys.argv[4])
width, height = int(sys.argv[5]), int(sys.argv[6])
distance, angle = float(sys.argv[7]), float(sys.argv[8])
frames, least, seconds = int(sys.argv[9]), int(sys.argv[10]), float(sys.argv[11])
result = sys.argv[12]
picture = sys.argv[13] if len(sys.argv) > 13 else None
widget = pymol_qt_gui.window.pymolwidget


def frame():
    widget.updateGL()
    widget.makeCurrent()
    glFinish()


def shown_pixels():
    widget.makeCurrent()
    w, h = widget.width(), widget.height()
    # The frame just shown: Mesa keeps it in the back buffer after the swap
    # (its front buffer still holds the start-up's progress bars).
    glReadBuffer(GL_BACK)
    return numpy.frombuffer(glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE), numpy.uint8).reshape(h, w, 3)


def drawn_box():
    """Width and height of the box of pixels unlike the background (the
    corner's colour), and the view's edges it touches (1 left, 2 bottom,
    4 right, 8 top)."""
    pixels = shown_pixels()
    h, w = pixels.shape[:2]
    drawn = numpy.any(pixels != pixels[0, 0], axis=2)
    rows, columns = numpy.nonzero(drawn.any(axis=1))[0], numpy.nonzero(drawn.any(axis=0))[0]
    if len(rows) == 0:
        return 0, 0, 15
    edges = (columns[0] == 0) | (rows[0] == 0) << 1 | (columns[-1] == w - 1) << 2 | (rows[-1] == h - 1) << 3
    return int(columns[-1] - columns[0] + 1), int(rows[-1] - rows[0] + 1), int(edges)


def place(at):
    """The camera at distance `at` from the centre of the atoms' box on the
    view's axis (where the program puts it, and turns the molecule round),
    the slab round every atom however the molecule turns."""
    view = list(cmd.get_view())
    view[9] = view[10] = 0
    view[11] = -at
    view[12:15] = centre
    view[15] = at - reach
    view[16] = at + reach
    cmd.set_view(view)


# The atoms in the file's order, as the program keeps them: sorted, the
# tiled structure's copies (each one chain holding 1tii's seven, whose residue
# numbers repeat) interleave their residues, and the cartoon loses its
# helices and sheets to long loops between far residues.
cmd.set('retain_order', 1)
cmd.load(path)
cmd.remove('solvent')
cmd.hide('everything')
cmd.show(style)
cmd.set('surface_quality', 0)
cmd.set('solvent_radius', 1.4)
cmd.set('field_of_view', angle)
cmd.viewport(view_width, view_height)
low, high = cmd.get_extent('all')
centre = [(a + b) / 2 for a, b in zip(low, high)]
# The farthest atom centre from the centre, and 6 angstroms for spheres,
# surfaces and ribbons reaching beyond it (the program's own slab margin).
reach = float(numpy.max(numpy.linalg.norm(cmd.get_coords('all') - centre, axis=1))) + 6
# Seen from the program's distance first; then the distance scaled until the
# drawn box matches the program's (in perspective the box grows a little
# faster than the inverse of the distance, so a few steps are needed).
place(distance)
frame()
for _ in range(6):
    w, h, _edges = drawn_box()
    if w == 0 or h == 0:
        break
    scale = 0.5 * (w / width + h / height)
    if abs(scale - 1) < 0.005:
        break
    distance *= scale
    place(distance)
    frame()
first = drawn_box()
if picture:
    with open(picture, 'wb') as out:
        pixels = shown_pixels()
        out.write(b'P6 %d %d 255\n' % (pixels.shape[1], pixels.shape[0]))
        out.write(pixels[::-1].tobytes())
times = []
begin = time.time()
for i in range(frames):
    t = time.time()
    cmd.turn('y', 3)
    frame()
    times.append(time.time() - t)
    if i + 1 >= least and time.time() - begin > seconds:
        break
times.sort()
with open(result, 'w') as out:
    out.write('%g %d %d %d %d %d %d\n' % (times[len(times) // 2], cmd.count_atoms('all'), widget.width(),
                                         widget.height(), first[0], first[1], first[2]))
cmd.quit()
