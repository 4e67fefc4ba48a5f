// Exported scenes rendered by the real POV-Ray ray tracer (Debian's povray),
// small and without a display: every scene must parse, render with exit
// status 0 and give a picture that is not only background.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "display/povscene.h"
#include "display/view.h"
#include "model/hbondtable.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/launch.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/run_command.h"
#include "synthetic.h"
#include "windows/messages.h"
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PovRayPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayState();
    folder = ScratchFolder("povray_peer");
    std::string out;
    if (RunCommand("povray --version", &out) == 127) GTEST_SKIP() << "povray is not installed";
    viewAngle = 30;
    eyeDistance = 90;
    viewZoom = 1;
    povWidth = 96;
    povHeight = 72;
    defaultColour = {0, 0, 0};
    for (LightSetting &l : lights) l.on = 0;
    lights[0] = {-30, 30, 60, 1.0f, 1, 0};  // on the camera side
  }
  void TearDown() override { CloseLoadedLayers(); }

  short Load(const char *fixture, int expectLayers = 1) {
    short first = short(lastLayerIndex + 1);
    EXPECT_EQ(LoadAllModels(FixturePath(fixture).c_str()), expectLayers);
    return first;
  }
  // Moves every layer so that the atoms of all of them are centred on the origin.
  static void CentreAll() {
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (short l = 0; l <= lastLayerIndex; l++)
      for (int g = 0; g < layerTable[l].groupCount; g++) {
        const Group *grp = layerTable[l].groups[g];
        for (int a = 0; a < grp->atomCount; a++) {
          Point3D p = GroupAtoms(grp)[a];
          if (IsMissing(p)) continue;
          sum[0] += p.x;
          sum[1] += p.y;
          sum[2] += p.z;
          n++;
        }
      }
    ASSERT_GT(n, 0);
    for (short l = 0; l <= lastLayerIndex; l++) {
      TranslateLayerX(l, -sum[0] / n);
      TranslateLayerY(l, -sum[1] / n);
      TranslateLayerZ(l, -sum[2] / n);
    }
  }
  // Exports name.pov and renders it (RenderFile).
  void RenderScene(const std::string &name, std::vector<unsigned char> *rgb = nullptr) {
    ASSERT_EQ(WritePovScene((folder + "/" + name + ".pov").c_str()), 0);
    RenderFile(name, rgb);
  }
  // Renders name.pov and checks the run and the picture, which goes to *rgb
  // when asked (8 bits a channel, rows from the top).
  void RenderFile(const std::string &name, std::vector<unsigned char> *rgb = nullptr) {
    std::string pov = folder + "/" + name + ".pov", picture = folder + "/" + name + ".ppm";
    std::string out;
    int status = RunCommand("cd '" + folder + "' && povray -D +FP +W" + std::to_string(povWidth) + " +H" +
                                std::to_string(povHeight) + " +I'" + pov + "' +O'" + picture + "' 2>&1",
                            &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Parse Error"), std::string::npos) << out;
    EXPECT_EQ(out.find("Possible Parse Error"), std::string::npos) << out;
    FILE *f = fopen(picture.c_str(), "rb");
    ASSERT_NE(f, nullptr) << out;
    int header[3] = {0, 0, 0};
    ASSERT_EQ(fgetc(f), 'P');
    ASSERT_EQ(fgetc(f), '6');
    for (int &value : header) {
      // Comment lines may stand between the numbers.
      int c;
      while ((c = fgetc(f)) == '#' || isspace(c))
        if (c == '#')
          while ((c = fgetc(f)) != '\n' && c != EOF) {
          }
      ungetc(c, f);
      ASSERT_EQ(fscanf(f, "%d", &value), 1);
    }
    fgetc(f);
    int width = header[0], height = header[1], maxValue = header[2];
    ASSERT_EQ(width, povWidth);
    ASSERT_EQ(height, povHeight);
    int bytes = maxValue > 255 ? 2 : 1;
    std::vector<unsigned char> pixels(size_t(width) * height * 3 * bytes);
    ASSERT_EQ(fread(pixels.data(), 1, pixels.size(), f), pixels.size());
    fclose(f);
    long lit = 0;
    for (unsigned char c : pixels) lit += c > 8;
    EXPECT_GT(lit, long(pixels.size() / 100)) << name << ": the picture is background only";
    printf("%s: %ld of %zu channel values lit\n", name.c_str(), lit, pixels.size());
    if (rgb)
      for (size_t i = 0; i < pixels.size() / size_t(bytes); i++) rgb->push_back(pixels[i * size_t(bytes)]);
  }

  std::string folder;
};

TEST_F(PovRayPeer, UbiquitinAsSticks) {
  short l = Load("1ubq.pdb");
  layerTable[l].flags |= kLayerShowOxygens;
  for (int g = 0; g < layerTable[l].groupCount; g++) layerTable[l].groups[g]->flags |= kGroupShown | kGroupSideChainShown;
  CentreAll();
  RenderScene("ubq_sticks");
}

TEST_F(PovRayPeer, ProteaseAsRibbonsWithHBonds) {
  short l = Load("1hpv.pdb");
  DetectSecondaryStructure(l);
  ComputeLayerHBonds(l);
  Layer &L = layerTable[l];
  ASSERT_GT(L.hbondCount, 0);
  L.flags |= kLayerHasRibbon | kLayerShowHBonds | kLayerShowHBondDist;
  for (int g = 0; g < L.groupCount; g++) {
    L.groups[g]->flags |= kGroupRibbon;
    L.groups[g]->flags &= ~uint32_t(kGroupShown | kGroupSideChainShown);
  }
  // Show a few residues so the H-bonds between them are drawn too.
  for (int g = 0; g < 20 && g < L.groupCount; g++) L.groups[g]->flags |= kGroupShown;
  for (int k = 0; k < L.hbondCount; k++) L.hbonds[k].visible = 1;
  CentreAll();
  for (uint8_t solid : {1, 0}) {
    ribbonSettings->solidRibbon = solid;
    RenderScene(solid ? "hpv_solid" : "hpv_lines");
  }
}

TEST_F(PovRayPeer, TwoLayersWithLabels) {
  Load("1ubq.pdb");
  short second = Load("1tii.pdb");
  for (short l = 0; l <= lastLayerIndex; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++)
      layerTable[l].groups[g]->flags |= kGroupShown | (g % 10 == 0 ? uint32_t(kGroupLabelShown) : 0u);
  labelKind = 1;
  // Space-filled residues in the second layer.
  for (int g = 0; g < 30 && g < layerTable[second].groupCount; g++) layerTable[second].groups[g]->flags |= kGroupVdwDots;
  CentreAll();
  eyeDistance = 200;
  RenderScene("two_layers");
}

// Tools > Compute Molecular Surface on 1ubq, exported with the view's default
// light (up, left and towards the eye) and rendered: the light is placed
// outside the molecule, so the surface is lit on its right half as on its
// left, as the view lights it, not left in its own shadow.
TEST_F(PovRayPeer, TheDefaultLightLightsBothHalvesOfASurface) {
  InitDefaults();  // the default light, surface quality and colours
  povWidth = 160;
  povHeight = 120;
  short l = Load("1ubq.pdb");
  CentreAll();
  controlLayer = l;
  snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
  HandleToolsMenu(2);
  Layer &L = layerTable[l];
  ASSERT_NE(L.surfaceVertices, nullptr) << "no surface";
  L.flags |= kLayerVdwDots;
  surfaceDrawStyle = 2;
  surfaceTransparency = 0;
  for (int g = 0; g < L.groupCount; g++) L.groups[g]->flags &= ~uint32_t(kGroupShown | kGroupSideChainShown);
  eyeDistance = 110;  // the whole surface in the picture
  std::vector<unsigned char> scene, parallel;
  RenderScene("ubq_surface", &scene);
  // The same scene under POV-Ray's own parallel light along the view's
  // light direction (x, y, -z), from far beyond the molecule, as the view
  // lights it: the reference.
  std::string text = ReadWholeFile(folder + "/ubq_surface.pov");
  const size_t light = text.find("object { light_source");
  ASSERT_NE(light, std::string::npos);
  char reference[200];
  snprintf(reference, sizeof reference,
           "light_source { <%.3f, %.3f, %.3f> color rgb Intensity*%.3f parallel point_at <0, 0, 0> }",
           100 * lights[0].x, 100 * lights[0].y, -100 * lights[0].z, lights[0].intensity);
  text.replace(light, text.find('\n', light) - light, reference);
  WriteWholeFile(folder + "/ubq_parallel.pov", text);
  RenderFile("ubq_parallel", &parallel);
  ASSERT_EQ(scene.size(), size_t(povWidth) * povHeight * 3);
  ASSERT_EQ(parallel.size(), scene.size());
  // Of the surface's pixels (not the background's colour) in each half, the
  // share that the light reaches: its strongest channel (whatever the
  // colour) above the ambient light's tenth, a fifth of the brightest's.
  auto litShares = [&](const std::vector<unsigned char> &rgb, double share[2]) {
    auto strongest = [&](size_t i) { return int(std::max({rgb[i], rgb[i + 1], rgb[i + 2]})); };
    auto surface = [&](size_t i) { return rgb[i] != rgb[0] || rgb[i + 1] != rgb[1] || rgb[i + 2] != rgb[2]; };
    int brightest = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
      if (surface(i)) brightest = std::max(brightest, strongest(i));
    long shown[2] = {0, 0}, lit[2] = {0, 0};
    for (int y = 0; y < povHeight; y++)
      for (int x = 0; x < povWidth; x++) {
        const size_t i = 3 * (size_t(y) * povWidth + x);
        if (!surface(i)) continue;
        const int half = x < povWidth / 2 ? 0 : 1;
        shown[half]++;
        lit[half] += strongest(i) * 5 > brightest;
      }
    ASSERT_GT(shown[0], 500);
    ASSERT_GT(shown[1], 500);
    for (int h = 0; h < 2; h++) share[h] = double(lit[h]) / shown[h];
  };
  double ours[2], theirs[2];
  litShares(scene, ours);
  litShares(parallel, theirs);
  printf("lit share, left and right: the scene's %.2f %.2f, under a parallel light %.2f %.2f\n", ours[0], ours[1],
         theirs[0], theirs[1]);
  EXPECT_NEAR(ours[0], theirs[0], 0.05) << "the left half is in shadow";
  EXPECT_NEAR(ours[1], theirs[1], 0.05) << "the right half is in shadow";
}

// The program's own launch: POV-Ray 3.7 renders the exported scene at the
// chosen size, also when the scene's name looks like an option.
TEST_F(PovRayPeer, TheProgramsLaunchRendersTheScene) {
  UseProgramDialogs();
  ResetHeadlessDialogs();
  Load("1ubq.pdb");
  for (int g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags |= kGroupShown;
  CentreAll();
  for (const char *name : {"plain", "-w 9=x", "+h"}) {
    std::string scene = folder + "/" + name + ".pov", picture = folder + "/" + name + ".png";
    unlink(picture.c_str());
    ASSERT_EQ(WritePovScene(scene.c_str()), 0);
    snprintf(povCommand, sizeof povCommand, "%s", "povray -D");  // no preview window on the test display
    snprintf(pathBuffer, sizeof pathBuffer, "%s", scene.c_str());
    povAntialias = 1;
    LaunchPovRay();
    for (int tries = 0; tries < 12000 && CheckPovRayRenders() > 0; tries++) usleep(10000);
    EXPECT_TRUE(shownMessages.empty()) << name << ": " << (shownMessages.empty() ? "" : shownMessages[0]);
    struct stat st;
    ASSERT_EQ(stat(picture.c_str(), &st), 0) << name << ": no picture";
    EXPECT_GT(st.st_size, 200) << name;
    std::string out;
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c 'import struct,sys; d=open(sys.argv[1],\"rb\").read(24); "
                         "print(*struct.unpack(\">II\", d[16:24]))' '" + picture + "'",
                         &out),
              0)
        << out;
    EXPECT_EQ(out, std::to_string(povWidth) + " " + std::to_string(povHeight) + "\n") << name;
  }
  povCommand[0] = 0;
}

}  // namespace
