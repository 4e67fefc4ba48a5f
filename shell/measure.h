// Measuring and labelling by picking: the distance, angle, torsion and label
// tools, the user-label table of a layer, the values they compute, and the
// message line of the tool window's prompt band.
#pragma once
#include "model/types.h"

// Mac Roman signs the measurements end with.
constexpr char kAngstromSign = char(0x81);
constexpr char kDegreeSign = char(0xA1);

struct PickSlot;

// Appends a label to the layer's table: the text after the first ':' of
// text (the blank after it included), cut to 15 characters, with the count
// picked atoms it measures (an atom, the two ends of a distance, an angle's
// vertex and arms).  0, or 1 after the out-of-memory message.
short AddMeasureLabel(short layer, const char *text, Point3D first, Point3D second, const PickSlot *measured = nullptr,
                      int count = 0);
// Drops the labels whose atoms have moved, gone or changed residue, and
// empties the message line when the torsion or atom name it shows is one of
// theirs; asks for the redraws.
void DropStaleMeasures();

// The pick tools of modes 0 to 3: called with pickStage = 999 they start
// their pick mode, otherwise they take the atom just picked into slot
// pickStage.
void MeasureDistanceTool();
void MeasureAngleTool();
void MeasureTorsionTool();
void LabelAtomTool();

// The values the tools show.  MeasuredAngle is the angle at the vertex in
// degrees (0 to 180), -1 when an arm has no length; MeasuredTorsion is
// DihedralAngle of the four points (999.999 when one is missing).
double MeasuredDistance(Point3D a, Point3D b);
double MeasuredAngle(Point3D vertex, Point3D p2, Point3D p3);
double MeasuredTorsion(Point3D p1, Point3D p2, Point3D p3, Point3D p4);

// Draws the message rectangle of the tool window with text and the arrows of
// the mutation or torsion tool.
void DrawMessageLine(const char *text);
// messageLine := "sigma: " and the level with 2 decimals; redraw bit 0x800.
void ShowSigmaMessage(double level);
