// The POV-Ray export: the ".inc" file with the geometry of every visible
// layer, then the ".pov" file with the declarations, the objects, the labels,
// the camera and the lights.
#include "display/povscene.h"
#include <cmath>
#include <cstring>
#include <string>
#include "QuickdrawResources.h"
#include "display/colours.h"
#include "display/contourdraw.h"
#include "display/povwrite.h"
#include "display/ribbons.h"
#include "display/scene.h"
#include "model/progressgate.h"
#include "model/replacefile.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/notices.h"

char povJobFileName[256];
char povPath[1024];

// The header comment lines of both files.
static const char kWebPageLine[] = "//   the distribution this copy came with\n";
static const char kRayTracerAddress[] = "your system's package archive";
static const char kFurtherLine[] = "// Edit radii, textures and camera in the .pov file and render it again.\n";

static void WriteHeaderTail(FILE *f) {
  fputs(kWebPageLine, f);
  fputs("//\n", f);
  fprintf(f, "// POV-Ray can be retrieved at: %s\n", kRayTracerAddress);
  fputs(kFurtherLine, f);
  fputs("//\n", f);
}

// Writes nothing for a hidden layer or while no file is open. It loads the layer's modes and
// tables into the globals that the emitters read, so the layer must be set up here before any
// group is emitted.
void WritePovLayer(short layer) {
  if (layer < 0 || layer > lastLayerIndex || !povFile) return;
  Layer &L = layerTable[layer];
  if (!(L.flags & kLayerVisible)) return;
  // The geometry refers to radii by name, and the .pov file declares their values, so they can be
  // edited there without a new export.
  strcpy(povRadiusName, "r_Bnd");
  hbondDrawing = 0;
  sideChainOnlyMode = (L.flags & kLayerSideChainOnly) ? 1 : 0;
  showCarbonylOxygens = (L.flags & kLayerShowOxygens) ? 1 : 0;
  caTraceOnly = (L.flags & kLayerCATrace) ? 1 : 0;
  drawGroups = L.groups;
  drawAtomRecords = L.atomRecords;
  drawGroupCount = L.groupCount;
  previousGroup = nextGroup = nullptr;
  const uint32_t mask = sideChainOnlyMode ? 3 : 1;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    // Neighbours are null at the two ends of the layer, so no bond is drawn to a group beyond it.
    nextGroup = i + 1 < L.groupCount ? L.groups[i + 1] : nullptr;
    previousGroup = i > 0 ? L.groups[i - 1] : nullptr;
    if (g->flags & mask) {
      // Every group with van der Waals dots is space-filled in the scene.
      spaceFillGroup = (g->flags & kGroupVdwDots) ? 1 : 0;
      // Cleared before each group, so that after the emitters it tells whether this group wrote
      // any geometry.
      povUnionOpen = 0;
      byElementDraw = g->colourSideChain == byElementColourIndex;
      povCurrentGroup = g;
      EmitGroup(layer, g, i);
      // The hydrogens come before the union is closed and so become part of the group's own
      // object.
      if (L.hydrogens && (L.flags & kLayerShowHydrogens)) EmitLayerHydrogens(layer, i);
      if (povUnionOpen) {
        // The hydrogens may leave the by-element switch on; the union's
        // texture follows the group's own colouring.
        byElementDraw = g->colourSideChain == byElementColourIndex;
        ClosePovUnion(g);
        // The mark may be left from an earlier export, so a group that has an object must clear
        // it, or WriteObjects would skip it and shift every later number.
        g->flags &= ~kGroupScratch;
      } else {
        g->flags |= kGroupScratch;  // no object
      }
      spaceFillGroup = 0;
    }
    // Hidden groups count too, so progress depends on the groups walked and not on those drawn.
    exportDone++;
    StepExportProgress(15);
  }
  fputs("\n// ------- Accessible Dot Surf. --------\n", povFile);
  if (L.flags & kLayerAccessDots) WritePovAccessibleDots(layer);
  if (L.hbonds && L.hbondCount && (L.flags & kLayerShowHBonds)) {
    strcpy(povRadiusName, "r_HBnd");
    fputs("\n//---- H-Bonds ----\n", povFile);
    povUnionOpen = 0;
    EmitLayerHBonds(layer);
    // All H-bonds of a layer share one object, which follows its groups' objects. WriteObjects
    // relies on that order and on the mark set here.
    if (povUnionOpen) {
      // Every H-bond carries its own texture: no texture, no box.
      fputs("}\n", povFile);
      povObjectCount++;
      povLayerHBonds[layer] = 1;
    }
  }
  povUnionOpen = 0;
  if (L.surfaceVertices && (L.flags & kLayerVdwDots)) WritePovSurface(layer);
  EmptyPovBox();
  if (L.flags & kLayerHasRibbon) {
    fputs("\n//---- Ribbon ----\n", povFile);
    strcpy(povRadiusName, "rRIBN");
    strcpy(povTextureName, "RIBBON_FINISH");
    // Without ribbon settings the ribbon is built by BuildRibbon.
    if (ribbonSettings && ribbonSettings->solidRibbon)
      DrawSolidRibbon(layer);
    else
      BuildRibbon(layer);
  }
  if (currentMapSlot < kMapSlotCount && mapSlots[currentMapSlot].values) {
    // Each contour triangle becomes its three edges as textured cylinders.
    const MapSlot &m = mapSlots[currentMapSlot];
    fputs("\n//---- Electron Density Map ----\n", povFile);
    strcpy(povRadiusName, "rEDM");
    if (m.level1Shown) {
      strcpy(povTextureName, "EDM1_tex");
      // Levels are held in units of the map's sigma: level 1.5 with sigma 0.4 contours at 0.6.
      WriteMapContourPov(m.sigma * m.level1);
    }
    if (m.level2Shown) {
      strcpy(povTextureName, "EDM2_tex");
      WriteMapContourPov(m.sigma * m.level2);
    }
  }
}

// Colour channels run from 0 to 65535 and are scaled to the 0 to 1 that POV-Ray expects, so 32768
// is written as 0.500. The extra text goes inside the pigment braces, after the colour.
static void WriteTexture(FILE *f, const char *name, const RGBColor &c, const char *extra) {
  fprintf(f, "#declare %s = texture { pigment { colour red %.3f green %.3f blue %.3f%s} finish{ ATM_FINISH }}\n", name,
          c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, extra);
}

static void WriteDeclarations(FILE *f) {
  fputs("#version 3    // this scene uses POV-Ray 3.x syntax\n\n", f);
  fputs("#include \"colors.inc\"\n#include \"textures.inc\"\n\n// ------ COLORS ---------\n\n", f);
  fputs("#declare ATM_FINISH = finish {specular 1 roughness 0.001}\n", f);
  fputs("#declare RIBBON_FINISH = finish {specular 1 roughness 0.001}\n", f);
  fputs("#declare SURF_FINISH = finish {specular 1 roughness 0.001}\n", f);
  // Both map textures are declared even without a current map, then in white.
  RGBColor edm[2] = {{65535, 65535, 65535}, {65535, 65535, 65535}};
  if (currentMapSlot < kMapSlotCount) {
    edm[0] = mapSlots[currentMapSlot].colour1;
    edm[1] = mapSlots[currentMapSlot].colour2;
  }
  for (int k = 0; k < 2; k++)
    fprintf(f,
            "#declare EDM%d_tex = texture {pigment {colour red %.3f green %.3f blue %.3f } finish {specular 1 "
            "roughness 0.001}}\n",
            k + 1, edm[k].red / 65535.0, edm[k].green / 65535.0, edm[k].blue / 65535.0);
  static const struct {
    const char *name;
    int slot;
  } kElementTextures[] = {{"N_tex", kColourN}, {"C_tex", kColourC}, {"O_tex", kColourO},
                          {"P_tex", kColourP}, {"H_tex", kColourH}, {"S_tex", kColourS},
                          {"X_tex", kColourOtherAtom}, {"SSBnd_tex", kColourSSBond}},
    kBondTextures[] = {{"HBnd_tex", kColourStrongHBond}, {"WkHBnd_tex", kColourWeakHBond}, {"Clash_tex", kColourClash}};
  // Stands in for every atom and bond colour when no colour settings are loaded, so that the
  // texture names are still declared.
  RGBColor grey = {32768, 32768, 32768};
  for (const auto &t : kElementTextures) WriteTexture(f, t.name, colourSettings ? colourSettings[t.slot] : grey, " ");
  for (const auto &t : kBondTextures)
    WriteTexture(f, t.name, colourSettings ? colourSettings[t.slot] : grey, " filter 0.0");

  fputs("\n// ------ Bonds radii ---------\n\n", f);
  fputs("#declare rRIBN = 0.06   // flat Ribbon radius\n", f);
  fputs("#declare rEDM = 0.025   // EDM cylinder radius\n", f);
  fputs("#declare rSURF = 0.025   // SURFACE cylinder radius (when not filled surf.)\n", f);
  char a[32], b[32], h[32], ca[32];
  RealToText(atomSphereRadius, a, 3);
  RealToText(bondCylinderRadius, b, 3);
  RealToText(hbondCylinderRadius, h, 3);
  // The setting is a percentage and the scene wants a factor: 120 becomes 1.2.
  RealToText(caSizePercent / 100.0, ca, 3);
  fprintf(f, "#declare r_Atm = %s   // atom radius\n", a);
  fprintf(f, "#declare r_Bnd = %s   // bond radius\n", b);
  fprintf(f, "#declare r_HBnd = %s   // H-bond radius\n", h);
  fprintf(f, "#declare CA_relativeSize = %s   // enlargement factor for CA\n\n", ca);
  fputs(" #declare rDOT_SURF = 0.05 // radius for accessible surf. dots.\n\n", f);
  fputs("// ---- Radius for \"spacefilled\" atoms ----\n", f);
  fputs(" #declare rO_ = 1.4\n #declare rN_ = 1.5\n #declare rC_ = 1.7\n #declare rCA_ = 1.7\n", f);
  fputs(" #declare rS_ = 1.85\n #declare rP_ = 1.9\n #declare rH_ = 1.1\n #declare rX_ = 1.0\n\n", f);
  fputs("// ---- Radius for \"joining\" atoms ----\n", f);
  // VDW_factor takes the same value as r_Atm and must be declared before the radii below, which
  // are written as products with it.
  fprintf(f, " #declare VDW_factor = %s   // changing this value will alter the radius of \"joining\" atoms\n\n", a);
  fputs("// when atom radii below are all set to 1.0, you obtain a smooth \"sticks\" model\n", f);
  static const struct {
    const char *name, *radius, *tail;
  } kJoining[] = {{"rO", "1.4", ""}, {"rN", "1.5", ""}, {"rC", "1.7", ""}, {"rCA", "1.7", " * CA_relativeSize"},
                  {"rS", "1.85", ""}, {"rP", "1.9", ""}, {"rH", "1.1", ""}};
  // With atom proportions kept, each radius is the element's own times the factor; otherwise all
  // start from 1.0. A factor of 0.2 gives oxygen 0.28 in the first case and 0.2 in the second. The
  // CA line is multiplied by its relative size in both.
  for (const auto &j : kJoining)
    fprintf(f, " #declare %s = %s * VDW_factor%s\n", j.name, keepAtomProportions ? j.radius : "1.0", j.tail);
  fputs(" #declare rX = 1.0 * VDW_factor\n\n", f);

  fputs("// ---- some TEXT parameters ----\n", f);
  fputs(" #declare Label_scale = .75   // Text height in angstroms\n", f);
  fputs(" #declare Label_XDecal = .5  // Horizontal offset from CA\n", f);
  fputs(" #declare Label_YDecal =  0 // Vertical offset from CA\n\n", f);
  fputs(" #declare Label_ZDecal = -0.05 // offset from CA toward camera\n\n", f);
  fputs(" #declare Dist_scale = .4   // Text height in angstroms\n", f);
  fputs(" #declare Dist_XDecal = -.6 // Horizontal offset from middle of H-bond\n", f);
  fputs(" #declare Dist_YDecal =  0   // Vertical offset from middle of H-bond\n\n", f);
  fputs(" #declare Dist_ZDecal = -.25  // Depth offset from middle of H-bond\n\n", f);
  fputs("#declare LABEL_FINISH = finish {specular 1 roughness 0.001}\n", f);
  fprintf(f, "#declare Dist_tex = texture { pigment { colour red %.3f green %.3f blue %.3f } finish{ metallic }}\n",
          distanceLabelColour.red / 65535.0, distanceLabelColour.green / 65535.0, distanceLabelColour.blue / 65535.0);
}

// The label object of a group: its text in the display's notation for
// residues, else its name and number; at atom 1 (atom 0 for a lone atom).
static void WriteLabelObject(FILE *f, const Group *g) {
  char text[32], quoted[72];
  if (g->code < 'Z')
    GroupLabelText(g, labelNotation, text);
  else
    snprintf(text, sizeof text, "%.4s%.8s", g->name, g->number);
  PovStringText(text, quoted, sizeof quoted);
  Point3D p = GroupAtom(g, g->atomCount > 1 ? 1 : 0);
  // An atom without a position gets no label, since its coordinates would put text at a
  // meaningless place.
  if (PointMissing(p) || IsMissing(p)) return;
  // As on the display, a label without a colour of its own takes the label colour.
  RGBColor c = labelColour;
  if (g->colourLabel != 0) Index2Color(g->colourLabel, &c);
  // The offsets and the scale are written as names, so all labels can be shifted or resized by
  // editing one declaration. Z is negated because POV-Ray's axes are left-handed.
  fprintf(f,
          "   text{ttf \"cyrvetic.ttf\", \"%s\",.5,0.1*x \n   texture{ pigment{ colour red %.2f green %.2f blue %.2f} "
          "finish{ LABEL_FINISH }} scale <Label_scale,Label_scale,Label_scale>\n   translate "
          "<%.3f+Label_XDecal,%.3f+Label_YDecal,%.3f+Label_ZDecal>}\n",
          quoted, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, p.x, p.y, -p.z);
}

// Places the objects by counting them again in the order of the walk, across all layers. If the
// second of three groups has no object, the others are A0 and A1, and the layer's H-bonds are A2.
// A change to the order or the tests in WritePovLayer must be made here too.
static void WriteObjects(FILE *f) {
  int32_t k = 0;
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++) {
    const Layer &L = layerTable[l];
    if (!(L.flags & kLayerVisible)) continue;
    char name[96];
    PovCommentText(L.name, name, sizeof name);
    fprintf(f, "\n\n// ----- %s -----\n", name);
    // Must be the same mask as in WritePovLayer. Groups outside it were never marked there, so
    // their scratch flag says nothing about this export.
    const uint32_t mask = (L.flags & kLayerSideChainOnly) ? 3 : 1;
    for (int i = 0; i < L.groupCount; i++) {
      const Group *g = L.groups[i];
      // A skipped group must not advance k, because it used no number in the geometry file.
      if (!(g->flags & mask) || (g->flags & kGroupScratch)) continue;
      char raw[24], gname[32];
      snprintf(raw, sizeof raw, "%.3s%.8s", g->name, g->number);
      PovCommentText(raw, gname, sizeof gname);
      fprintf(f, "object{ A%d_shape }   // %s\n", k++, gname);
      if (labelKind == 1 && (g->flags & kGroupLabelShown)) WriteLabelObject(f, g);
    }
    if (povLayerHBonds[l]) fprintf(f, "object{ A%d_shape }   // Hbnds\n", k++);
  }
}

// Radius of the sphere round the camera's look-at point (the origin) that
// holds the box of every shown layer; 0 without one.
static double SceneRadius() {
  double r2 = 0;
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++) {
    if (!(layerTable[l].flags & kLayerVisible)) continue;
    for (const Point3D &c : layerTable[l].boxCorners) {
      const double d2 = c.x * c.x + c.y * c.y + c.z * c.z;
      // Corners with infinite or undefined coordinates are left out. Squares are compared and the
      // root is taken once at the end: a corner at 3, 4, 12 gives 169 and a radius of 13.
      if (std::isfinite(d2) && d2 > r2) r2 = d2;
    }
  }
  return std::sqrt(r2);
}

// Where a light of the view is placed in the scene.  The view's lights are
// directions: a point light at the direction vector itself stands inside a
// protein and leaves part of it in the protein's own shadow.  It goes out
// along its direction to ten times the scene's radius, where its rays cross
// the scene nearly parallel, as in the view.
static Point3D PovLightPosition(const LightSetting &l) {
  const double length = std::sqrt(double(l.x) * l.x + double(l.y) * l.y + double(l.z) * l.z);
  const double out = 10 * SceneRadius();
  // A light is only ever moved outwards. Direction 0, 0, 100 with a scene radius of 30 is scaled
  // by 3 to 0, 0, 300; a zero direction, or one already beyond ten radii, keeps its values.
  const double scale = length > 0 && out > length ? out / length : 1;
  return Point3D{l.x * scale, l.y * scale, l.z * scale};
}

static void WriteCameraAndLights(FILE *f) {
  fputs("\n//************ CAMERA *********\n\n", f);
  // A zoom of 0 counts as 1, as the eye distance is divided by it. Distance 100 at zoom 2 puts the
  // camera at -50.
  double zoom = viewZoom != 0 ? viewZoom : 1;
  fprintf(f, "camera { location < 0, 0, -%.1f >  // get closer to <0,0,0> to zoom in on the model\n",
          double(float(eyeDistance)) / zoom);
  char a[32];
  snprintf(a, sizeof a, "%.3f", stereoAngle / 2);
  // Each eye turns the camera by half the stereo angle, one to each side. The line of the chosen
  // eye is active and the other is commented out; a value other than 0 or 2 leaves both out, which
  // gives the plain view.
  fprintf(f, "%s rotate < 0, %s, 0>    //  uncomment to get  left Eye stereo view\n", renderImageEye == 0 ? "" : "//",
          a);
  fprintf(f, "%s rotate < 0, -%s, 0>   //  uncomment to get right Eye stereo view\n", renderImageEye == 2 ? "" : "//",
          a);
  // The up vector has length 1, so half the image height is 0.5, and the direction length that
  // gives the view angle is 0.5 over the tangent of half of it. An angle of 90 degrees gives
  // 0.500. The right vector carries the aspect ratio of width to height.
  fprintf(f,
          " direction < 0, 0, %.3f>\n up <0, 1, 0>\n right <%hu/%hu, 0, 0>  // **NOTE:** do not forget to adjust this "
          "value according to final Width/Height rendering\n look_at <0, 0, 0>\n}\n",
          0.5 / std::tan(viewAngle / 2 * M_PI / 180), povWidth, povHeight);
  fputs("//************ LIGHTS *********\n\n", f);
  fputs("#declare Intensity = 2\n", f);
  fprintf(f, "background { color rgb < %.3f, %.3f, %.3f >} \n", defaultColour.red / 65535.0,
          defaultColour.green / 65535.0, defaultColour.blue / 65535.0);
  for (const LightSetting &l : lights)
    if (l.on) {
      const Point3D at = PovLightPosition(l);
      // Z is negated as for the atoms and labels, or the light would come from the opposite side
      // in depth.
      fprintf(f, "object { light_source {< %.3f, %.3f, %.3f > color rgb Intensity*%.3f }}\n", at.x, at.y, -at.z,
              l.intensity);
    }
}

// Opens a scene file through a temporary beside it; null after the message.
static FILE *OpenSceneFile(const char *path, std::string *temp) {
  FILE *f = OpenReplacement(path, temp);
  if (!f) ShowMessage("Cannot create file", false);
  // The emitters write through this global, so it must be set before any layer is walked. After a
  // failed open it is null.
  povFile = f;
  return f;
}

// Puts the finished file in place; 0, or 1 after the message.
static short FinishSceneFile(FILE *f, const std::string &temp, const char *path) {
  // Cleared before the file is finished, so that no emitter can write to a closed handle;
  // WritePovLayer returns at once while it is null.
  povFile = nullptr;
  if (FinishReplacement(f, temp, path) == 0) return 0;
  ShowMessage("Cannot create file", false);
  return 1;
}

// Needs the marks of a finished geometry pass for the same layers. The include line stands after
// the declarations, whose names the geometry uses, and before the objects, which refer to its
// shapes.
short WritePovMain(const char *path, const char *incPath) {
  std::string temp;
  FILE *f = OpenSceneFile(path, &temp);
  if (!f) return 1;
  char name[kPathSize + 8], include[2 * kPathSize + 8];
  PovCommentText(path, name, sizeof name);
  fprintf(f, "// POV-Ray ray tracer scene file, generated by Celvane %5.2f\n", programVersion / 100.0);
  fputs("// 100 100 n 1\n", f);
  fprintf(f, "// File:%s\n", name);
  fputs("// Celvane can be retrieved by anonymous ftp at:\n", f);
  WriteHeaderTail(f);
  WriteDeclarations(f);
  PovStringText(incPath, include, sizeof include);
  fprintf(f, "//************ OBJECTS *********\n#include \"%s\"\n\n", include);
  WriteObjects(f);
  WriteCameraAndLights(f);
  fputs("//END\n", f);
  return FinishSceneFile(f, temp, path);
}

// Writes the ".inc" file; 0 or 1 after the message.
static short WriteIncFile(const char *incPath) {
  std::string temp;
  FILE *f = OpenSceneFile(incPath, &temp);
  if (!f) return 1;
  char name[kPathSize + 8];
  PovCommentText(incPath, name, sizeof name);
  fputs("// POV-Ray ray tracer scene file, generated by Celvane\n", f);
  fprintf(f, "// File:%s\n", name);
  fputs("// Celvane can be retrieved by anonymous ftp from:\n", f);
  WriteHeaderTail(f);
  // The box, the object count, the texture colours and the by-element marker are all set before
  // the first layer, because the walk adds to them or compares group colours with the marker.
  EmptyPovBox();
  povObjectCount = 0;
  SetPovTextureColours();
  byElementColourIndex = ByElementMarker();
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++) WritePovLayer(l);
  fputs("//END\n", f);
  return FinishSceneFile(f, temp, incPath);
}

short WritePovScene(const char *path) {
  // A path too long for the buffers is refused here, since cutting it short would write to a
  // different file.
  if (!path || !*path || strlen(path) >= size_t(kPathSize)) {
    ShowMessage("Cannot create file", false);
    return 1;
  }
  char povPathName[kPathSize], incPath[kPathSize];
  snprintf(povPathName, sizeof povPathName, "%s", path);
  snprintf(incPath, sizeof incPath, "%s", path);
  ReplaceExtension(incPath, ".inc");
  // This happens when the given path already ends in .inc, as both names are then the same.
  if (strcmp(incPath, povPathName) == 0) {
    // The scene would include itself.
    ShowMessage("Cannot create file", false);
    return 1;
  }
  // No redraw may take the render target while the two files are written.
  HeldValue<uint8_t> busy(drawingBusy, 1);
  caAtomDrawn = 0;
  InitExportProgress();
  // The walk only ever sets these marks, so those of an earlier export must be cleared, or a layer
  // now without H-bonds would place an object that does not exist.
  memset(povLayerHBonds, 0, sizeof povLayerHBonds);
  ShowWatchCursor();
  // The target goes back afterwards, as every walk leaves it.
  HeldValue<uint16_t> target(renderTarget, kRenderPov);
  GrafPtr savedPort;
  GetPort(&savedPort);
  // The geometry goes first because it produces the marks for the main file. If it fails, the main
  // file is not written, but the clean-up below still runs.
  short result = WriteIncFile(incPath);
  if (result == 0) result = WritePovMain(povPathName, incPath);
  DisposeProgressWindow();
  SetPort(savedPort);
  InitCursor();
  return result;
}
