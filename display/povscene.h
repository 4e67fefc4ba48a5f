// POV-Ray scene export of the 3D view: the job dialog, the whole export, and
// its two halves (the ".inc" geometry of a layer, the ".pov" scene).
#pragma once

// Dialog of the scene job: 1 render, 4 save only, 0 cancelled; the scene
// path is left in pathBuffer.
short AskPovJob(const char *jobName);
// Writes the scene (the ".pov" file at path and its ".inc" companion):
// 0 written, 1 failed (the reason has been shown).
short WritePovScene(const char *path);
// The ".inc" part of one layer (nothing for a hidden layer).
void WritePovLayer(short layer);
// Writes the ".pov" file at path around the ".inc" file incPath; 0 or 1.
short WritePovMain(const char *path, const char *incPath);

// The scene's file name of the last job dialog (a name, not a path).
extern char povJobFileName[256];
// The POV-Ray folder the job dialog saves scenes in ("QORTA_POV_PATH", read
// at start-up).
extern char povPath[1024];
