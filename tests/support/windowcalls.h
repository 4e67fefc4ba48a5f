// A test double of the 3D view's clear and redraw and of the Control Panel,
// Align and Layers Infos entry points (windows/alignwindow.h and the like), recording
// each call.  Included by exactly one source of a test program, its
// definitions take the place of the program's own (windows/graphicwindow.cpp
// and the like) in that program only.
#pragma once
#include <string>
#include <vector>
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/graphicwindow.h"
#include "windows/layersinfos.h"

std::vector<std::string> windowCalls;  // names of the entry points called, in order

void ResetWindowCalls() { windowCalls.clear(); }

void RedrawGraphicWindow() { windowCalls.push_back("RedrawGraphicWindow"); }
void ClearGraphicWindow() { windowCalls.push_back("ClearGraphicWindow"); }
void OpenControlPanel(short) { windowCalls.push_back("OpenControlPanel"); }
void OpenAlignWindow(short) { windowCalls.push_back("OpenAlignWindow"); }
void OpenLayersInfos() { windowCalls.push_back("OpenLayersInfos"); }
void ResizeAlignWindow() { windowCalls.push_back("ResizeAlignWindow"); }
void ResizeLayersInfos() { windowCalls.push_back("ResizeLayersInfos"); }
void SetAlignScrollRange() { windowCalls.push_back("SetAlignScrollRange"); }
