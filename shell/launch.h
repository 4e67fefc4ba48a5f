// Outside programs: the web browser for the help pages, POV-Ray for scenes.
#pragma once

// Opens a help page (a file name under the manual folder) in the browser.
void OpenHelpPage(const char *page);
// Renders the scene file named by pathBuffer with POV-Ray.
void LaunchPovRay();
