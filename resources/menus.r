// The program's 24 menus: the eleven of the menu bar and their sub-menus.
// Format: tools/rescomp/restypes.cpp.  Items: text, command key, mark,
// sub-menu id, enabled.

resource 'MENU' 128 {
  id 128
  title "\xF0"  // the apple, Mac Roman
  enabled on
  items {
    "About Celvane…"            "" "" 0 on
    "Update Celvane…"           "" "" 0 on
    "WWW Manual…"               "" "" 0 on
    "Local Manual…"             "" "" 0 on
    "User Defined Links…"       "" "" 0 on
    "Check for Y2K compliance…" "" "" 0 on
  }
}

resource 'MENU' 129 {
  id 129
  title "File"
  enabled on
  items {
    "Open PDB File…"               "O" "" 0 on
    "Open mmcif File…"             "" "" 0 on
    "Open MOL file…"               "" "" 0 on
    "Open Text File…"              "" "" 0 on
    "Import…"                      "" "" 0 on
    "-"                            "" "" 0 off
    "Open Surface"                 "" "" 139 on
    "Open Electrostatic Potential" "" "" 140 on
    "Open Electron Density Map"    "" "" 11 on
    "-"                            "" "" 0 off
    "Close"                        "W" "" 0 on
    "Close All Layers"             "" "" 0 on
    "Discard"                      "" "" 150 on
    "-"                            "" "" 0 off
    "Save in Original Orientation" "" "" 0 on
    "Save"                         "" "" 141 on
    "Save Remote Job"              "" "" 13 on
    "-"                            "" "" 0 off
    "Quit"                         "Q" "" 0 on
    "-"                            "" "" 0 off
    " "                            "" "" 0 on
    " "                            "" "" 0 on
    " "                            "" "" 0 on
    " "                            "" "" 0 on
    " "                            "" "" 0 on
  }
}

resource 'MENU' 139 {
  id 139
  title "Open Surface"
  enabled on
  items {
    "QORTA" "" "" 0 on
    "MSMS"  "" "" 0 on
    "GRASP" "" "" 0 on
  }
}

resource 'MENU' 140 {
  id 140
  title "Open Potential"
  enabled on
  items {
    "QORTA"        "" "" 0 on
    "GRASP/DELPHI" "" "" 0 on
  }
}

resource 'MENU' 11 {
  id 11
  title "Open EDM"
  enabled on
  items {
    "DN6"   "" "" 0 on
    "CCP4"  "" "" 0 on
    "XPLOR" "" "" 0 on
  }
}

resource 'MENU' 150 {
  id 150
  title "Discard"
  enabled on
  items {
    "Surface"                 "" "" 0 on
    "Electrostatic Potential" "" "" 0 on
    "Electron Density"        "" "" 0 on
  }
}

resource 'MENU' 141 {
  id 141
  title "Save"
  enabled on
  items {
    "Layer…"                  "" "" 0 on
    "Project…"                "" "" 0 on
    "Selected Residues Only…" "" "" 0 on
    "mmcif…"                  "" "" 0 on
    "-"                       "" "" 0 off
    "Surface"                 "" "" 0 on
    "Potential"               "" "" 0 on
    "-"                       "" "" 0 off
    "Sequence (FASTA)…"       "" "" 0 on
    "Sequence Alignment…"     "" "" 0 on
    "Ramachandran Values…"    "" "" 0 on
    "-"                       "" "" 0 off
    "Picture…"                "" "" 0 on
    "Pov-Ray3 Scene…"         "" "" 0 on
    "3DMF Scene…"             "" "" 0 off
  }
}

resource 'MENU' 13 {
  id 13
  title "RemoteJob"
  enabled on
  items {
    "CHARMM…" "" "" 0 on
    "AMBER…"  "" "" 0 on
    "GROMOS…" "" "" 0 on
  }
}

resource 'MENU' 130 {
  id 130
  title "Edit"
  enabled on
  items {
    "Undo"                                    "Z" "" 0 on
    "Redo"                                    "" "" 0 on
    "-"                                       "" "" 0 off
    "Cut"                                     "X" "" 0 off
    "Copy"                                    "C" "" 0 off
    "Paste"                                   "V" "" 0 off
    "Clear"                                   "" "" 0 off
    "Compress Gaps"                           "" "" 0 on
    "Reset Alignment"                         "" "" 0 on
    "Find Sequence…"                          "" "" 0 on
    "Find Next"                               "" "" 0 on
    "-"                                       "" "" 0 off
    "Create Merged Layer from Selection"      "" "" 0 on
    "Rename Current Layer…"                   "" "" 0 on
    "Rename Selected HETATMs…"                "" "" 0 on
    "-"                                       "" "" 0 off
    "Assign Helix to Selected aa"             "" "" 0 on
    "Assign Strand to Selected aa"            "" "" 0 on
    "Assign Coil-Type to Selected aa"         "" "" 0 on
    "-"                                       "" "" 0 off
    "Reset Orientation (current layer only)"  "" "" 0 on
    "Reset Orientation (every layer follows)" "" "" 0 on
  }
}

resource 'MENU' 135 {
  id 135
  title "Select"
  enabled on
  items {
    "None"                                "" "" 0 on
    "All"                                 "A" "" 0 on
    "Inverse Selection"                   "" "" 0 on
    "Extend to other layers"              "" "" 0 on
    "Pick on Screen…"                     "" "" 0 on
    "-"                                   "" "" 0 off
    "Group Kind"                          "" "" 41 on
    "Property"                            "" "" 144 on
    "SS"                                  "" "" 143 on
    "-"                                   "" "" 0 off
    "Visible Groups"                      "" "" 0 on
    "Reconstructed aa"                    "" "" 0 on
    "Groups with same Color as…"          "" "" 0 on
    "aa Identical to ref."                "" "" 0 on
    "aa Similar to ref."                  "" "" 0 on
    "-"                                   "" "" 0 off
    "Neighbors of Selected aa…"           "" "" 0 on
    "Groups Close to an other Chain…"     "" "" 0 on
    "Groups Close to an other Layer…"     "" "" 0 on
    "Accessible aa…"                      "" "" 0 on
    "aa whose rmsd to ref. structure is…" "" "" 0 on
    "-"                                   "" "" 0 off
    "aa Making Clashes"                   "" "" 0 on
    "aa Making Clashes with Backbone"     "" "" 0 on
    "Sidechains Lacking proper H-Bond"    "" "" 0 on
  }
}

resource 'MENU' 41 {
  id 41
  title "Group Kind"
  enabled on
  items {
    "Ala"      "" "" 0 on
    "Asp"      "" "" 0 on
    "Asn"      "" "" 0 on
    "Arg"      "" "" 0 on
    "Cys"      "" "" 0 on
    "Gly"      "" "" 0 on
    "Gln"      "" "" 0 on
    "Glu"      "" "" 0 on
    "His"      "" "" 0 on
    "Ile"      "" "" 0 on
    "Leu"      "" "" 0 on
    "Lys"      "" "" 0 on
    "Met"      "" "" 0 on
    "Phe"      "" "" 0 on
    "Pro"      "" "" 0 on
    "Ser"      "" "" 0 on
    "Thr"      "" "" 0 on
    "Trp"      "" "" 0 on
    "Tyr"      "" "" 0 on
    "Val"      "" "" 0 on
    "-"        "" "" 0 off
    "Adenine"  "" "" 0 on
    "Cytosine" "" "" 0 on
    "Guanine"  "" "" 0 on
    "Thymine"  "" "" 0 on
    "Uracil"   "" "" 0 on
    "-"        "" "" 0 off
    "HETATM"   "" "" 0 on
    "Solvent"  "" "" 0 on
    "SS-Bonds" "" "" 0 on
  }
}

resource 'MENU' 144 {
  id 144
  title "Property"
  enabled on
  items {
    "Basic"     "" "" 0 on
    "Acidic"    "" "" 0 on
    "Polar"     "" "" 0 on
    "non Polar" "" "" 0 on
  }
}

resource 'MENU' 143 {
  id 143
  title "SS"
  enabled on
  items {
    "Helices"                                "" "" 0 on
    "Strands"                                "" "" 0 on
    "Coils"                                  "" "" 0 on
    "-"                                      "" "" 0 off
    "non-TRANS aa…"                          "" "" 0 on
    "aa with Phi/Psi out of Core Regions"    "" "" 0 on
    "aa with Phi/Psi out of Allowed Regions" "" "" 0 on
  }
}

resource 'MENU' 137 {
  id 137
  title "Build"
  enabled on
  items {
    "Build Loop…"                  "" "" 0 on
    "Scan Loop Database…"          "" "" 0 on
    "Find Best Fitting Peptides…"  "" "" 0 on
    "-"                            "" "" 0 off
    "Add C-terminal Oxygen (OXT)"  "" "" 0 on
    "Break Backbone…"              "" "" 0 on
    "Ligate Backbone"              "" "" 0 on
    "-"                            "" "" 0 off
    "Add Residue…"                 "" "" 0 on
    "Add Bond…"                    "" "" 0 on
    "Add H-Bond…"                  "" "" 0 on
    "Add H2O"                      "" "" 0 on
    "Add Hydrogens"                "" "" 0 on
    "-"                            "" "" 0 off
    "Remove Selected Residues…"    "" "" 0 on
    "Remove Bond…"                 "" "" 0 on
    "Remove H-Bond…"               "" "" 0 on
    "Remove Hydrogens (All)"       "" "" 0 on
    "Remove Hydrogens (Non Polar)" "" "" 0 on
  }
}

resource 'MENU' 131 {
  id 131
  title "Tools"
  enabled on
  items {
    "Compute H-bonds"                         "" "" 0 on
    "Compute Molecular Surface"               "" "" 0 on
    "Compute Electrostatic Potential"         "" "" 0 on
    "-"                                       "" "" 0 off
    "Compute Energy (Threading)"              "" "" 0 on
    "Compute Energy (Force Field)"            "" "" 0 on
    "Energy Minimisation…"                    "" "" 0 on
    "Fix Selected Sidechains"                 "" "" 54 on
    "-"                                       "" "" 0 off
    "Fit molecules (from selection)…"         "" "" 0 on
    "Improve Fit…"                            "" "" 0 on
    "Magic Fit…"                              "" "" 0 on
    "Iterative Magic Fit…"                    "" "" 0 on
    "Generate Structural Alignment"           "" "" 0 on
    "Calculate RMS Deviation…"                "" "" 0 on
    "Set Layer Std Dev. into B-factors"       "" "" 0 on
    "-"                                       "" "" 0 off
    "Apply Transformation on Current Layer…"  "" "" 0 on
    "Build Crystallographic Symmetry…"        "" "" 0 on
    "Translate Layer Along Unit Cell…"        "" "" 0 on
    "-"                                       "" "" 0 off
    "Fix Atoms Nomenclature"                  "" "" 0 on
    "Detect Secondary Structure"              "" "" 0 on
    "Shake Selected Groups…"                  "" "" 0 on
    "Set Omega/Phi/Psi"                       "" "" 142 on
    "Move C-term part during Phi/Psi Changes" "" "" 0 on
  }
}

resource 'MENU' 54 {
  id 54
  title "FixSidechains"
  enabled on
  items {
    "Quick and Dirty"     "" "" 0 on
    "Exhaustive Search"   "" "" 0 on
    "Simulated Annealing" "" "" 0 on
  }
}

resource 'MENU' 142 {
  id 142
  title "setphipsi"
  enabled on
  items {
    "Helix"  "" "" 0 on
    "Strand" "" "" 0 on
    "Other…" "" "" 0 on
  }
}

resource 'MENU' 132 {
  id 138  // the bar dispatches on this id
  title "Display"
  enabled on
  items {
    "Labels"                                       "" "" 51 on
    "Slab"                                         "" "" 0 on
    "Stereo View"                                  "" "" 0 on
    "View From"                                    "" "" 52 on
    "Show Axis"                                    "" "" 0 on
    "-"                                            "" "" 0 off
    "Show CA Trace Only"                           "" "" 0 on
    "Show Backbone Oxygens"                        "" "" 0 on
    "Show Sidechains even when Backbone is Hidden" "" "" 0 on
    "Show Dots surface"                            "" "" 0 on
    "Show Forces"                                  "" "" 0 on
    "-"                                            "" "" 0 off
    "Show Hydrogens"                               "" "" 0 on
    "Show H-bonds"                                 "" "" 0 on
    "Show H-bonds distances"                       "" "" 0 on
    "Show Only H-bonds from selection"             "" "" 0 on
    "Show Only groups with visible H-bond"         "" "" 0 on
    "-"                                            "" "" 0 off
    "Render in 3D"                                 "" "" 0 on
    "Dither 3D Image"                              "" "" 0 on
  }
}

resource 'MENU' 51 {
  id 51
  title "Label Kind"
  enabled on
  items {
    "Group Name"        "" "" 0 on
    "Atom Name"         "" "" 0 on
    "Atom Type"         "" "" 0 on
    "Atom Charge"       "" "" 0 on
    "Atom Code"         "" "" 0 on
    "-"                 "" "" 0 off
    "Clear User Labels" "" "" 0 on
  }
}

resource 'MENU' 52 {
  id 52
  title "View"
  enabled on
  items {
    "Front"  "5" "" 0 on
    "Top"    "8" "" 0 on
    "Bottom" "2" "" 0 on
    "Left"   "4" "" 0 on
    "Right"  "6" "" 0 on
    "Back"   "7" "" 0 on
  }
}

resource 'MENU' 136 {
  id 136
  title "Color"
  enabled on
  items {
    "Backbone + Sidechains by:"      "" "" 0 off
    "-"                              "" "" 0 off
    "CPK"                            "" "" 0 on
    "Type"                           "" "" 0 on
    "RMS"                            "" "" 0 on
    "B-Factor"                       "" "" 0 on
    "Secondary Structure"            "" "" 0 on
    "Secondary Structure Succession" "" "" 0 on
    "-"                              "" "" 0 off
    "Selection"                      "" "" 0 on
    "Layer"                          "" "" 0 on
    "Chain"                          "" "" 0 on
    "-"                              "" "" 0 off
    "Alignment Diversity"            "" "" 0 on
    "Accessibility"                  "" "" 0 on
    "Threading Energy"               "" "" 0 on
    "Force Field Energy"             "" "" 0 on
    "Protein Problems"               "" "" 0 on
    "-"                              "" "" 0 off
    "Other Color…"                   "" "" 0 on
    "Backbone Color"                 "" "" 0 on
    "Sidechain Color"                "" "" 0 on
    "Ribbon Color"                   "" "" 0 on
    "Surface Color"                  "" "" 0 on
    "Label Color"                    "" "" 0 on
  }
}

resource 'MENU' 133 {
  id 133
  title "Prefs"
  enabled on
  items {
    "Modify Last Prefs Dialog…"       "" "" 0 on
    "-"                               "" "" 0 off
    "Open…"                           "" "" 0 on
    "Save As…"                        "" "" 0 on
    "-"                               "" "" 0 off
    "General…"                        "" "" 0 on
    "Loading Protein…"                "" "" 0 on
    "Real Time Display…"              "" "" 0 on
    "Rock and Roll…"                  "" "" 0 on
    "Labels…"                         "" "" 0 on
    "Colors…"                         "" "" 0 on
    "Ribbons…"                        "" "" 0 on
    "-"                               "" "" 0 off
    "Surfaces…"                       "" "" 0 on
    "Electrostatic Potential…"        "" "" 0 on
    "Electron Density Maps…"          "" "" 0 on
    "Energy Minimization…"            "" "" 0 on
    "-"                               "" "" 0 off
    "H-bonds detection threshold…"    "" "" 0 on
    "Ramachandran…"                   "" "" 0 on
    "Alignments…"                     "" "" 0 on
    "Dravek…"                         "" "" 0 on
    "Network…"                        "" "" 0 on
    "-"                               "" "" 0 off
    "3D Rendering…"                   "" "" 0 on
    "3D Lights…"                      "" "" 0 on
    "Stereo Display…"                 "" "" 0 on
    "Set Line Rendering Thickness..." "" "" 0 on
  }
}

resource 'MENU' 134 {
  id 134
  title "Dravek"
  enabled on
  items {
    "Load Raw Sequence to Model…"            "" "" 0 on
    "Load Cordal Alignment…"                 "" "" 0 on
    "Save Cordal Alignment…"                 "" "" 0 on
    "-"                                      "" "" 0 off
    "Ignore Selected AA during modeling"     "" "" 0 on
    "Use Selected AA during modeling"        "" "" 0 on
    "Draw Residues to Ignore as '*'"         "" "" 0 on
    "-"                                      "" "" 0 off
    "Lock Selected Residues of Model"        "" "" 0 on
    "Unlock Selected Residues of Model"      "" "" 0 on
    "-"                                      "" "" 0 off
    "Homo Multimer Mode"                     "" "" 0 on
    "Build Preliminary Model…"               "" "" 0 off
    "Save Optimize Model Job…"               "" "" 0 on
    "-"                                      "" "" 0 off
    "Update Threading Display automatically" "" "" 0 on
    "Update Threading Display Now"           "" "" 0 on
    "Auto Color by Threading Energy"         "" "" 0 on
    "-"                                      "" "" 0 off
    "Find Appropriate Tembra Templates…"     "" "" 0 on
    "Submit Modelling Request…"              "" "" 0 on
  }
}

resource 'MENU' 145 {
  id 145
  title "Wind"
  enabled on
  items {
    "Toolbar"                    "" "" 0 on
    "Control Panel"              "" "" 0 on
    "Seqences Alignment"         "" "" 0 on
    "Layer Infos"                "" "" 0 on
    "-"                          "" "" 0 off
    "Ramachandran Plot"          "" "" 0 on
    "Electron Density"           "" "" 0 on
    "Cavities"                   "" "" 0 on
    "-"                          "" "" 0 off
    "Link Tool and Graphic Wind" "" "" 0 on
    "-"                          "" "" 0 off
    "Text"                       "" "" 0 on
  }
}
