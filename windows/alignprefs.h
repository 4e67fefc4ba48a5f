// The Alignment Preferences dialog: Align-window colours, SIM gap costs and
// substitution matrix, and the layout of the alignment text file.
#pragma once

// 0 OK, 1 Cancel.  A matrix loaded with "Matrix =" stays loaded on Cancel.
short EditAlignPrefs();
