// The map contours as the display shows them: the contouring produces the
// mesh, and each triangle is drawn as its three edges and each unit-cell
// piece as one line, in the OpenGL view or as textured cylinders of the
// POV-Ray scene.
#pragma once

// Contours the current map slot at level (map units) in currentColourIndex,
// dashed while contourDashed holds, and draws it in the 3D view.
void DrawMapContourGL(float level);
// The same contour into the POV-Ray scene file.
void WriteMapContourPov(float level);
