// The preference dialogs of loading, general alerts, H-bond detection, the
// Ramachandran plot, the modelling service, the file server and the
// electrostatic computation (the Prefs menu).

// General Preferences: start-up, alerts and loading switches.

resource 'DLOG' 131 "General Preferences" {
  rect 40 40 402 499
  procid 1
  visible off
  goaway off
  refcon 0
  items 131
  title "General Preferences"
}

resource 'DITL' 131 {
  items {
    button         332 389 352 449 "OK" 0   // 1
    button         332 319 352 379 "Cancel" 0   // 2
    user-disabled  332 389 352 449 "" 0   // 3
    check           32   6  48 454 "Show the \"setting depth to 256 colors\" alert (when necessary)" 0   // 4
    check           54   6  70 230 "Show splash screen at startup" 0   // 5
    check           76   6  92 377 "Auto accept \"display window attributes\" at startup" 0   // 6
    check           98   6 114 223 "Center molecule upon loading" 0   // 7
    check          120   6 136 209 "Show Log File upon loading" 0   // 8
    check          142   6 158 391 "Show an alert when no CONNECT informations are found" 0   // 9
    check          164   6 180 412 "Show an alert when unknown groups are treated as HETATM" 0   // 10
    check          186   6 202 391 "Show an alert when some sidechains are reconstructed" 0   // 11
    check          208   6 224 314 "Reconstruct sidechains with missing atoms" 0   // 12
    check          230   6 246 454 "Scale B-factors colors so that min = dark blue and max = red." 0   // 13
    check          252   6 268 412 "Scale RMS colors so that min = dark blue and max = red." 0   // 14
    edit           280 305 296 355 "" 0   // 15
    text-disabled   10  10  26 145 "General Preferences" 0   // 16
    text-disabled  280  10 296 292 "Distance threshold to connect two atoms:" 0   // 17
    text-disabled  280 365 296 374 "Å" 0   // 18
  }
}

// Loading Molecule Preferences: what is done to a protein after it is loaded.

resource 'DLOG' 149 "Loading Molecule Preferences" {
  rect 40 40 405 499
  procid 1
  visible off
  goaway off
  refcon 0
  items 149
  title "Loading Molecule Preferences"
}

resource 'DITL' 149 {
  items {
    button         335 389 355 449 "OK" 0   // 1
    button         335 319 355 379 "Cancel" 0   // 2
    user-disabled  335 389 355 449 "" 0   // 3
    text-disabled   10  10  26 208 "Loading Molecule Preferences" 0   // 4
    text-disabled   32  10  48 341 "Options to apply after having loaded a protein:" 0   // 5
    text-disabled    0   0   0   0 "" 0   // 6
    check           54  20  70 230 "Detect Secondary Structures" 0   // 7
    check           54 240  70 324 "Center It" 0   // 8
    check           76  20  92 286 "Magic Fit onto first protein loaded" 0   // 9
    check           98  20 114 244 "Generate Structural Alignment" 0   // 10
    check           98 254 114 443 "Compute Threading Energy" 0   // 11
    text-disabled  186  10 202 145 "Default Appareance:" 0   // 12
    radio          208  20 224  97 "Backbone" 0   // 13
    radio          208 107 224 275 "Backbone + Sidechains" 0   // 14
    radio          208 285 224 355 "Ribbons" 0   // 15
    text-disabled  230  10 246 110 "Default Color:" 0   // 16
    radio          252  20 268  62 "CPK" 0   // 17
    radio          252  72 268 226 "Secondary Strucutre" 0   // 18
    radio          252 236 268 313 "B-factor" 0   // 19
    radio          274  20 290 153 "Threading Energy" 0   // 20
    radio          274 163 290 331 "RMS (needs Magic Fit)" 0   // 21
    check          120  20 136 377 "Apply default settings only to non Celvane files" 0   // 22
    check          142  20 158 237 "Ignore solvent (WAT SOL HOH)" 0   // 23
    check          142 247 158 429 "Show Hydrogens (if any)" 0   // 24
    check          164  20 180 209 "Show Solvent (if loaded)" 0   // 25
  }
}

// H-bond detection threshold: distances (angstroms) and angles (degrees)
// with and without hydrogens.

resource 'DLOG' 128 "H-bond detection threshold" {
  rect 40 40 339 354
  procid 1
  visible off
  goaway off
  refcon 0
  items 128
  title "H-bond detection threshold"
}

resource 'DITL' 128 {
  items {
    button         269 244 289 304 "OK" 0   // 1
    button         269 174 289 234 "Cancel" 0   // 2
    user-disabled  269 244 289 304 "" 0   // 3
    edit            82  13  98  69 "" 0   // 4
    edit            82  85  98 141 "" 0   // 5
    edit            82 157  98 213 "" 0   // 6
    edit            82 229  98 285 "" 0   // 7
    edit           134  13 150  69 "" 0   // 8
    edit           134  85 150 141 "" 0   // 9
    edit           134 157 150 213 "" 0   // 10
    edit           134 229 150 285 "" 0   // 11
    text-disabled   10  10  26 194 "H-bond detection threshold" 0   // 12
    text-disabled   60  10  76 208 "— when Hydrogens are present" 0   // 13
    text-disabled  112  10 128 236 "— when Hydrogens are not present" 0   // 14
    text-disabled   38  10  54  76 "Min dist." 0   // 15
    text-disabled   38  82  54 148 "Max dist." 0   // 16
    text-disabled   38 154  54 220 "+" 0   // 17
    text-disabled   38 226  54 292 "Min angle" 0   // 18
  }
}

// Ramachandran Plot Preferences: the plot window's look.

resource 'DLOG' 140 "Ramachandran Plot Preferences" {
  rect 40 40 319 425
  procid 1
  visible off
  goaway off
  refcon 0
  items 140
  title "Ramachandran Plot Preferences"
}

resource 'DITL' 140 {
  items {
    button         249 315 269 375 "OK" 0   // 1
    button         249 245 269 305 "Cancel" 0   // 2
    user-disabled  249 315 269 375 "" 0   // 3
    text-disabled   10  10  26 215 "Ramachandran Plot Preferences" 0   // 4
    text-disabled   32  10  48  47 "Plot:" 0   // 5
    check           54  20  70 153 "Black Background" 0   // 6
    check           76  20  92 118 "Ignore GLYs" 0   // 7
    check           98  20 114 118 "Ignore PROs" 0   // 8
    check          120  20 136 335 "Always save images with a white background" 0   // 9
  }
}

// Dravek Settings: the modelling service's pages, the user and the browser.

resource 'DLOG' 143 "Dravek Settings" {
  rect 40 40 353 584
  procid 1
  visible off
  goaway off
  refcon 0
  items 143
  title "Dravek Settings"
}

resource 'DITL' 143 {
  items {
    button         283 474 303 534 "OK" 0   // 1
    button         283 404 303 464 "Cancel" 0   // 2
    user-disabled  283 474 303 534 "" 0   // 3
    edit            36 153  52 533 "" 0   // 4
    edit            58 153  74 533 "" 0   // 5
    edit            80 153  96 533 "" 0   // 6
    edit           102 153 118 533 "" 0   // 7
    radio          146  20 162  97 "Netscape" 0   // 8
    radio          146 107 162 170 "Mosaic" 0   // 9
    radio          146 180 162 278 "MS Explorer" 0   // 10
    radio          168  20 184 237 "Other (specify creator type)" 0   // 11
    edit           168 250 184 450 "" 0   // 12
    check          196  10 212 451 "Alert user when some AA are auto-excluded from the modelling" 0   // 13
    text-disabled   10  10  26 117 "Dravek Settings" 0   // 14
    text-disabled   36  10  52 140 "Modelling Server:" 0   // 15
    text-disabled   58  10  74 140 "Template Server:" 0   // 16
    text-disabled   80  10  96 140 "Your Name" 0   // 17
    text-disabled  102  10 118 140 "Your E-Mail" 0   // 18
    text-disabled  124  10 140  96 "Web Browser:" 0   // 19
  }
}

// Network Settings: the file server and the local PDB folder.

resource 'DLOG' 167 "Network Settings" {
  rect 40 40 275 497
  procid 1
  visible off
  goaway off
  refcon 0
  items 167
  title "Network Settings"
}

resource 'DITL' 167 {
  items {
    button         205 387 225 447 "OK" 0   // 1
    button         205 317 225 377 "Cancel" 0   // 2
    user-disabled  205 387 225 447 "" 0   // 3
    edit            54 113  70 243 "" 0   // 4
    edit            54 263  70 323 "" 0   // 5
    edit           104  13 120 438 "" 0   // 6
    text-disabled   10  10  26 124 "Network Settings" 0   // 7
    text-disabled   54  10  70 100 "File Server" 0   // 8
    text-disabled   32 110  48 182 "IP address" 0   // 9
    text-disabled   32 260  48 290 "Port" 0   // 10
    text-disabled   82  10  98 208 "Path of your Local PDB files" 0   // 11
  }
}

// Electrostatic Potential: charges, dielectric constants, the colour ramp
// and the method.

resource 'DLOG' 164 "Electrostatic Potential" {
  rect 40 40 370 569
  procid 1
  visible off
  goaway off
  refcon 0
  items 164
  title "Electrostatic Potential"
}

resource 'DITL' 164 {
  items {
    button         300 459 320 519 "OK" 0   // 1
    button         300 389 320 449 "Cancel" 0   // 2
    user-disabled  300 459 320 519 "" 0   // 3
    radio           32  10  48 206 "use only Charged residues" 0   // 4
    radio           32 216  48 370 "use partial Charges" 0   // 5
    edit            54 253  70 303 "" 0   // 6
    check          120  10 136 199 "Map Potential to Surface" 0   // 7
    check          120 209 136 286 "Keep Map" 0   // 8
    edit           164  69 180 119 "" 0   // 9
    edit           164 184 180 234 "" 0   // 10
    edit           164 293 180 343 "" 0   // 11
    radio          208  20 224  90 "Coulomb" 0   // 12
    radio          208 100 224 240 "Poisson-Boltzmann" 0   // 13
    check          230  20 246 181 "Update Display Every" 0   // 14
    edit           230 194 246 244 "" 0   // 15
    edit            76 253  92 303 "" 0   // 16
    edit            98 253 114 303 "" 0   // 17
    text-disabled   10  10  26 173 "Electrostatic Potential" 0   // 18
    text-disabled   54  10  70 240 "Dielectric Constant (protein)" 0   // 19
    text-disabled  142  10 158 138 "Color Ramp (kT/e):" 0   // 20
    text-disabled  164  20 180  56 "Red" 0   // 21
    text-disabled  164 129 180 171 "White" 0   // 22
    text-disabled  164 244 180 280 "Blue" 0   // 23
    text-disabled  186  10 202  61 "Method:" 0   // 24
    text-disabled   76  10  92 240 "Dielectric Constant (solvent)" 0   // 25
    text-disabled   98  10 114 240 "Solvent Ionic Strength [mol/l]" 0   // 26
    text-disabled  230 254 246 298 "cycles" 0   // 27
  }
}
