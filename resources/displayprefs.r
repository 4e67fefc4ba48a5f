// The preference dialogs of the molecules' drawing: the 3D window, real-time
// display, stereo, solid rendering and lights, surfaces, ribbons, labels,
// colours and the rock-and-roll animation.

// Rock and Roll: the rocking animation.

resource 'DLOG' 161 "Rock and Roll" {
  rect 40 40 235 466
  procid 1
  visible off
  goaway off
  refcon 0
  items 161
  title "Rock and Roll"
}

resource 'DITL' 161 {
  items {
    button         165 356 185 416 "OK" 0   // 1
    button         165 286 185 346 "Cancel" 0   // 2
    user-disabled  165 356 185 416 "" 0   // 3
    text-disabled   10  10  26 103 "Rock and Roll" 0   // 4
    text-disabled  120  10 136 306 "Use the '<' key to Start/Stop the rocking." 0   // 5
    edit            32 173  48 223 "" 0   // 6
    edit            54 173  70 223 "" 0   // 7
    edit            76 173  92 223 "" 0   // 8
    check           98  10 114 374 "Reverse rotation when max. angle has been reached" 0   // 9
    text-disabled   32  10  48 160 "Max Rotation Angle" 0   // 10
    text-disabled   54  10  70 160 "Angle Step" 0   // 11
    text-disabled   76  10  92 160 "Frame Delay" 0   // 12
    text-disabled   32 233  48 242 "°" 0   // 13
    text-disabled   54 233  70 242 "°" 0   // 14
    text-disabled   76 233  92 249 "ms" 0   // 15
  }
}

// Real Time Display Preferences: what is drawn while the view moves.

resource 'DLOG' 133 "Real Time Display Preferences" {
  rect 40 40 370 430
  procid 1
  visible off
  goaway off
  refcon 0
  items 133
  title "Real Time Display Preferences"
}

resource 'DITL' 133 {
  items {
    button         300 320 320 380 "OK" 0   // 1
    button         300 250 320 310 "Cancel" 0   // 2
    user-disabled  300 320 320 380 "" 0   // 3
    text-disabled   10  10  26 215 "Real Time Display Preferences" 0   // 4
    edit           162 313 178 373 "" 0   // 5
    edit           238 313 254 373 "" 0   // 6
    check           54  20  70 104 "Hydrogens" 0   // 7
    check           54 114  70 205 "Sidechains" 0   // 8
    check           54 215  70 320 "Stereo pairs" 0   // 9
    check           76  20  92 153 "Electron Density" 0   // 10
    check-disabled  98   6 114 384 "Draw Directly on Screen (faster, but might flicker)" 0   // 11
    check           76 163  92 233 "H-Bonds" 0   // 12
    check           76 243  92 306 "Labels" 0   // 13
    text-disabled   32  10  48 180 "While rotating, display:" 0   // 14
    text-disabled  126  10 190 300 "However, the previous options should be progressively disabled when the total number of lines to display is greater than:" 0   // 15
    text-disabled  202  10 266 300 "Besides, if the total number of lines still exceeds the previous settings, draw only one group out of:" 0   // 16
  }
}

// Stereoscopic View Settings: side-by-side and hardware stereo.

resource 'DLOG' 136 "Stereoscopic View Settings" {
  rect 40 40 362 397
  procid 1
  visible off
  goaway off
  refcon 0
  items 136
  title "Stereoscopic View Settings"
}

resource 'DITL' 136 {
  items {
    button         292 287 312 347 "OK" 0   // 1
    button         292 217 312 277 "Cancel" 0   // 2
    user-disabled  292 287 312 347 "" 0   // 3
    check           32  10  48 241 "Allow Real Time Stereo Display" 0   // 4
    radio           54  10  70 192 "Use Side by Side Stereo" 0   // 5
    radio          142  10 158 164 "Use Hardware Stereo" 0   // 6
    edit            76 243  92 293 "" 0   // 7
    edit            98 243 114 293 "" 0   // 8
    check          120  30 136 331 "Strict Screen Separation of Stereo Pairs" 0   // 9
    edit           164 243 180 293 "" 0   // 10
    edit           186 243 202 293 "" 0   // 11
    text-disabled   10  10  26 194 "Stereoscopic View Settings" 0   // 12
    text-disabled    0   0   0   0 "" 0   // 13
    text-disabled   76  30  92 230 "Rotation angle (°)" 0   // 14
    text-disabled   98  30 114 230 "Stereo Separation (pixels)" 0   // 15
    text-disabled    0   0   0   0 "" 0   // 16
    text-disabled  164  30 180 230 "Rotation angle (°)" 0   // 17
    text-disabled  186  30 202 230 "Vertical Offset (pixels)" 0   // 18
  }
}

// Lights: three lights, each with a place, an intensity and shadows; the
// three spare "Cast Shadows" boxes lie outside the window.

resource 'DLOG' 134 "Lights" {
  rect 40 40 384 386
  procid 1
  visible off
  goaway off
  refcon 0
  items 134
  title "Lights"
}

resource 'DITL' 134 {
  items {
    button         314 276 334 336 "OK" 0   // 1
    button         314 206 334 266 "Cancel" 0   // 2
    user-disabled  314 276 334 336 "" 0   // 3
    check           32  10  48 129 "Enable Light 1" 0   // 4
    edit            54 143  70 193 "" 0   // 5
    edit            54 206  70 256 "" 0   // 6
    edit            54 269  70 319 "" 0   // 7
    edit            76 143  92 193 "" 0   // 8
    check           76 203  92 308 "Cast Shadows" 0   // 9
    check           20 360  36 470 "Cast Shadows" 0   // 10
    text-disabled   54  30  70 130 "Position (Å)" 0   // 11
    text-disabled   76  30  92 130 "Intensity" 0   // 12
    check          102  10 118 129 "Enable Light 2" 0   // 13
    edit           124 143 140 193 "" 0   // 14
    edit           124 206 140 256 "" 0   // 15
    edit           124 269 140 319 "" 0   // 16
    edit           146 143 162 193 "" 0   // 17
    check          146 203 162 308 "Cast Shadows" 0   // 18
    check           50 360  66 470 "Cast Shadows" 0   // 19
    text-disabled  124  30 140 130 "Position (Å)" 0   // 20
    text-disabled  146  30 162 130 "Intensity" 0   // 21
    check          172  10 188 129 "Enable Light 3" 0   // 22
    edit           194 143 210 193 "" 0   // 23
    edit           194 206 210 256 "" 0   // 24
    edit           194 269 210 319 "" 0   // 25
    edit           216 143 232 193 "" 0   // 26
    check          216 203 232 308 "Cast Shadows" 0   // 27
    check           80 360  96 470 "Cast Shadows" 0   // 28
    text-disabled  194  30 210 130 "Position (Å)" 0   // 29
    text-disabled  216  30 232 130 "Intensity" 0   // 30
    text-disabled   10  10  26  54 "Lights" 0   // 31
  }
}

// Labels Settings: residue label notation, sizes and colours.

resource 'DLOG' 137 "Labels Settings" {
  rect 40 40 319 472
  procid 1
  visible off
  goaway off
  refcon 0
  items 137
  title "Labels Settings"
}

resource 'DITL' 137 {
  items {
    button         249 362 269 422 "OK" 0   // 1
    button         249 292 269 352 "Cancel" 0   // 2
    user-disabled  249 362 269 422 "" 0   // 3
    text-disabled   10  10  26 117 "Labels Settings" 0   // 4
    text-disabled   32  10  48 117 "Residue Labels:" 0   // 5
    text-disabled   54  20  70  85 "Notation:" 0   // 6
    text-disabled  120  20 136 110 "Text Size" 0   // 7
    text-disabled    0   0   0   0 "" 0   // 8
    edit           120 123 136 173 "" 0   // 9
    button         118 193 138 300 "Default Color" 0   // 10
    text-disabled  148  10 164 103 "Measurements:" 0   // 11
    text-disabled    0   0   0   0 "" 0   // 12
    radio           76  30  92  86 "LYS45" 0   // 13
    radio           76  96  92 159 "LYS 45" 0   // 14
    radio           76 169  92 225 "Lys45" 0   // 15
    radio           76 235  92 298 "Lys 45" 0   // 16
    radio           98  30 114  72 "K45" 0   // 17
    radio           98  82 114 131 "K 45" 0   // 18
    radio           98 141 114 176 "45" 0   // 19
    text-disabled    0   0   0   0 "" 0   // 20
    text-disabled  170  20 186 110 "Text Size" 0   // 21
    edit           170 123 186 173 "" 0   // 22
    text-disabled  170 193 186 283 "Nb decimals" 0   // 23
    edit           170 296 186 346 "" 0   // 24
    button         190  20 210  90 "Color" 0   // 25
  }
}

// Molecule Color Settings: each button picks one colour of the table.

resource 'DLOG' 145 "Molecule Color Settings" {
  rect 40 40 341 449
  procid 1
  visible off
  goaway off
  refcon 0
  items 145
  title "Molecule Color Settings"
}

resource 'DITL' 145 {
  items {
    button         271 339 291 399 "OK" 0   // 1
    button         271 269 291 329 "Cancel" 0   // 2
    user-disabled  271 339 291 399 "" 0   // 3
    text-disabled   10  10  26 173 "Molecule Color Settings" 0   // 4
    text-disabled   34  10  50  54 "Atoms:" 0   // 5
    button          56  10  76  58 "C" 0   // 6
    button          56  64  76 112 "H" 0   // 7
    button          56 118  76 166 "N" 0   // 8
    button          56 172  76 220 "O" 0   // 9
    button          56 226  76 274 "P" 0   // 10
    button          56 280  76 328 "S" 0   // 11
    button          56 334  76 382 "Other" 0   // 12
    button         104  10 124  90 "Acid" 0   // 13
    button         104  96 124 176 "Basic" 0   // 14
    button         104 182 124 262 "Polar" 0   // 15
    button         104 268 124 348 "Non Polar" 0   // 16
    button         152   8 172 104 "SS-Bond" 0   // 17
    button         152 108 172 204 "Strong H-Bond" 0   // 18
    button         152 208 172 304 "Weak H-Bond" 0   // 19
    button         152 308 172 388 "Clash" 0   // 20
    button         200  10 220  90 "Helix" 0   // 21
    button         200  96 220 176 "Strand" 0   // 22
    button         200 182 220 262 "Other" 0   // 23
    text-disabled   82  10  98  75 "Residues:" 0   // 24
    text-disabled  130  10 146  54 "Bonds:" 0   // 25
    text-disabled  178  10 194 152 "Secondary Structure:" 0   // 26
    text-disabled    0   0   0   0 "" 0   // 27
    button         228  10 248 110 "Background" 0   // 28
  }
}

// Solid 3D rendering parameters: cylinders, spheres, lights-independent
// switches, the eye rendered and the background.

resource 'DLOG' 130 "Solid 3D rendering parameters:" {
  rect 40 40 441 492
  procid 1
  visible off
  goaway off
  refcon 0
  items 130
  title "Solid 3D rendering parameters:"
}

resource 'DITL' 130 {
  items {
    button         371 382 391 442 "OK" 0   // 1
    button         371 312 391 372 "Cancel" 0   // 2
    user-disabled  371 382 391 442 "" 0   // 3
    edit            73  83  88 133 "" 0   // 4
    edit            73 275  88 325 "" 0   // 5
    edit            94 293 109 343 "" 0   // 6
    edit           136  83 151 133 "" 0   // 7
    edit           199 293 214 343 "" 0   // 8
    edit           220 293 235 343 "" 0   // 9
    check          136 182 152 273 "Show Atoms" 0   // 10
    check          241  20 257 384 "Keep atoms proportions by multiplying atom radius" 0   // 11
    button         348  10 368 150 "Background Color" 0   // 12
    radio          325  20 341  97 "Left eye" 0   // 13
    radio          325 107 341 184 "Standard" 0   // 14
    radio          325 194 341 278 "Right eye" 0   // 15
    check          262  10 278 199 "Solid 3D stays in Motion" 0   // 16
    check          283  10 299 234 "Use Meshes (nicer but slower)" 0   // 17
    check          262 209 278 328 "Dotted H-bonds" 0   // 18
    text-disabled   10  10  26 222 "Solid 3D rendering parameters:" 0   // 19
    text-disabled   52  10  68  54 "Bonds:" 0   // 20
    text-disabled   73  20  89  70 "Radius" 0   // 21
    text-disabled   73 162  89 262 "H-bond radius" 0   // 22
    text-disabled   94  20 110 280 "Smoothness (1..13)" 0   // 23
    text-disabled  115  10 131  54 "Atoms:" 0   // 24
    text-disabled  136  20 152  70 "Radius" 0   // 25
    text-disabled  199  20 215 280 "Atoms Smoothness (1..13)" 0   // 26
    text-disabled  220  20 236 280 "Spacefilled atoms smoothness (1..13)" 0   // 27
    text-disabled  304  10 320 131 "Render Image for:" 0   // 28
    text-disabled   31  10  47 100 "Line Width" 0   // 29
    text-disabled   31 173  47 231 "(pixels)" 0   // 30
    text-disabled   73 143  89 152 "Å" 0   // 31
    text-disabled   73 335  89 344 "Å" 0   // 32
    text-disabled  136 143 152 152 "Å" 0   // 33
    text-disabled  157  20 173 320 "Alpha Carbons size (relative to other C) :" 0   // 34
    edit           157 333 172 383 "" 0   // 35
    text-disabled  157 393 173 402 "%" 0   // 36
    text-disabled    0   0   0   0 "" 0   // 37
    check          178  30 194 121 "and others" 0   // 38
    check          178 131 194 369 "same color as bonds for C atoms" 0   // 39
    edit            31 113  46 163 "" 0   // 40
  }
}

// Surfaces Preferences: how surfaces are drawn, still and moving, their
// quality, transparency and colours.

resource 'DLOG' 139 "Surfaces Preferences" {
  rect 40 40 412 550
  procid 1
  visible off
  goaway off
  refcon 0
  items 139
  title "Surfaces Preferences"
}

resource 'DITL' 139 {
  items {
    button         342 440 362 500 "OK" 0   // 1
    button         342 370 362 430 "Cancel" 0   // 2
    user-disabled  342 440 362 500 "" 0   // 3
    radio           54  20  70 125 "Dotted Lines" 0   // 4
    radio           54 135  70 233 "Plain Lines" 0   // 5
    radio           54 243  70 502 "Filled Triangles (only in 3D mode)" 0   // 6
    edit           124 133 140 183 "" 0   // 7
    edit           124 316 140 366 "" 0   // 8
    text-disabled   10  10  26 152 "Surfaces Preferences" 0   // 9
    edit           216  69 232 119 "" 0   // 10
    edit           216 184 232 234 "" 0   // 11
    edit           216 293 232 343 "" 0   // 12
    radio          172  20 188  83 "Cavity" 0   // 13
    radio          172  93 188 177 "Atom Type" 0   // 14
    radio          172 187 188 369 "Electrostatic Potential" 0   // 15
    text-disabled   32  10  48 138 "General Appearance" 0   // 16
    text-disabled   76  10  92 222 "General Appearance (Real Time)" 0   // 17
    text-disabled  124  10 140 120 "Quality [0..6]" 0   // 18
    text-disabled  124 213 140 303 "Transparency" 0   // 19
    text-disabled  124 376 140 385 "%" 0   // 20
    text-disabled  150  10 166 166 "Default Surface Color:" 0   // 21
    text-disabled  194  10 210 278 "Electrostatic Potential Colors (kT/e):" 0   // 22
    text-disabled  216  20 232  56 "Red" 0   // 23
    text-disabled  216 129 232 171 "White" 0   // 24
    text-disabled  216 244 232 280 "Blue" 0   // 25
    radio           98  20 114 104 "Not Drawn" 0   // 26
    radio           98 114 114 219 "Dotted Lines" 0   // 27
    radio           98 229 114 327 "Plain Lines" 0   // 28
    radio           98 337 114 477 "Filled Triangles " 0   // 29
    text-disabled    0   0   0   0 "" 0   // 30
    check          244  10 260 199 "Ignore Selected Residues" 0   // 31
  }
}

// Ribbons Preferences: strands, and for helices, sheets and coils their
// sizes, faces, arrows, shapes and colours.

resource 'DLOG' 147 "Ribbons Preferences:" {
  rect 40 40 395 645
  procid 1
  visible off
  goaway off
  refcon 0
  items 147
  title "Ribbons Preferences:"
}

resource 'DITL' 147 {
  items {
    button         325 535 345 595 "OK" 0   // 1
    button         325 465 345 525 "Cancel" 0   // 2
    user-disabled  325 535 345 595 "" 0   // 3
    text-disabled   10  10  26 152 "Ribbons Preferences:" 0   // 4
    edit            31 107  46 147 "" 0   // 5
    edit            31 380  46 420 "" 0   // 6
    check           52  10  68 409 "Render as Solid Ribbon (QuickDraw3D or POV-Ray needed)" 0   // 7
    edit            94 113 109 163 "" 0   // 8
    edit           115 113 130 163 "" 0   // 9
    edit            94 308 109 358 "" 0   // 10
    edit           115 308 130 358 "" 0   // 11
    edit            94 503 109 553 "" 0   // 12
    edit           115 503 130 553 "" 0   // 13
    check          178  10 194 138 "Use this Top" 0   // 14
    check          199  10 215 138 "Use this Side" 0   // 15
    check          220  10 236 138 "Use this Bottom" 0   // 16
    check          241  10 257 164 "Arrow at C-terminal" 0   // 17
    radio          262  60 278  90 "1" 0   // 18
    radio          262  94 278 124 "2" 0   // 19
    radio          262 128 278 158 "3" 0   // 20
    radio          262 162 278 192 "4" 0   // 21
    check          178 205 194 333 "Use this Top" 0   // 22
    check          199 205 215 333 "Use this Side" 0   // 23
    check          220 205 236 333 "Use this Bottom" 0   // 24
    check          241 205 257 359 "Arrow at C-terminal" 0   // 25
    radio          262 255 278 285 "1" 0   // 26
    radio          262 289 278 319 "2" 0   // 27
    radio          262 323 278 353 "3" 0   // 28
    radio          262 357 278 387 "4" 0   // 29
    check          136 400 152 528 "Use this Top" 0   // 30
    check          157 400 173 528 "Use this Side" 0   // 31
    check          178 400 194 528 "Use this Bottom" 0   // 32
    radio          199 450 215 480 "1" 0   // 33
    radio          199 484 215 514 "2" 0   // 34
    radio          199 518 215 548 "3" 0   // 35
    radio          199 552 215 582 "4" 0   // 36
    text-disabled   73  10  89  61 "Helices" 0   // 37
    text-disabled   73 205  89 249 "Sheets" 0   // 38
    text-disabled   73 400  89 437 "Coils" 0   // 39
    text-disabled   94  10 110 100 "Width (Å)" 0   // 40
    text-disabled  115  10 131 100 "Height (Å)" 0   // 41
    text-disabled   94 205 110 295 "Width (Å)" 0   // 42
    text-disabled  115 205 131 295 "Height (Å)" 0   // 43
    text-disabled   94 400 110 490 "Width (Å)" 0   // 44
    text-disabled  115 400 131 490 "Height (Å)" 0   // 45
    text-disabled  136  10 152 100 "Width (%)" 0   // 46
    text-disabled  157  10 173 100 "Height (%)" 0   // 47
    text-disabled  136 205 152 295 "Width (%)" 0   // 48
    text-disabled  157 205 173 295 "Height (%)" 0   // 49
    text-disabled  262  10 278  54 "Shape:" 0   // 50
    text-disabled  262 205 278 249 "Shape:" 0   // 51
    text-disabled  199 400 215 444 "Shape:" 0   // 52
    text-disabled   31  10  47  94 "nb Strands:" 0   // 53
    text-disabled   31 177  47 367 "During RealTime Rotations:" 0   // 54
    text-disabled    0   0   0   0 "" 0   // 55
    text-disabled    0   0   0   0 "" 0   // 56
    text-disabled    0   0   0   0 "" 0   // 57
    text-disabled    0   0   0   0 "" 0   // 58
    text-disabled    0   0   0   0 "" 0   // 59
    text-disabled    0   0   0   0 "" 0   // 60
    text-disabled    0   0   0   0 "" 0   // 61
    text-disabled    0   0   0   0 "" 0   // 62
    button         176 142 196 194 "Color" 0   // 63
    button         197 142 217 194 "Color" 0   // 64
    button         218 142 238 194 "Color" 0   // 65
    button         176 337 196 389 "Color" 0   // 66
    button         197 337 217 389 "Color" 0   // 67
    button         218 337 238 389 "Color" 0   // 68
    button         134 532 154 584 "Color" 0   // 69
    button         155 532 175 584 "Color" 0   // 70
    button         176 532 196 584 "Color" 0   // 71
    edit           136 113 151 163 "" 0   // 72
    edit           157 113 172 163 "" 0   // 73
    edit           136 308 151 358 "" 0   // 74
    edit           157 308 172 358 "" 0   // 75
  }
}

// Display Window Attributes: the 3D window's size and view, dot densities,
// slab, centring radius and stereo; PICT 900 warns of a size memory will not hold.

resource 'DLOG' 129 "Display Window Attributes" {
  rect 40 40 391 433
  procid 1
  visible off
  goaway off
  refcon 0
  items 129
  title "Display Window Attributes"
}

resource 'DITL' 129 {
  items {
    button         321 323 341 383 "OK" 0   // 1
    button         321 253 341 313 "Cancel" 0   // 2
    user-disabled  321 323 341 383 "" 0   // 3
    edit            31 253  46 303 "" 0   // 4
    edit            52 253  67 303 "" 0   // 5
    edit            94 253 109 303 "" 0   // 6
    edit           115 253 130 303 "" 0   // 7
    edit           136 253 151 303 "" 0   // 8
    edit           157 253 172 303 "" 0   // 9
    edit           178 253 193 303 "" 0   // 10
    edit           199 253 214 303 "" 0   // 11
    edit           220 253 235 303 "" 0   // 12
    check          262  20 278 321 "Strict Screen Separation of Stereo Pairs" 0   // 13
    check           73  20  89 181 "Maintain Proportions" 0   // 14
    check          241  20 257 209 "Adjust Stereo Separation" 0   // 15
    picture         34 316  74 386 "" 900   // 16
    text-disabled   10  10  26 380 "^0" 0   // 17
    text-disabled   31  10  47 240 "Image Width (pixels)" 0   // 18
    text-disabled   52  10  68 240 "Image Height (pixels)" 0   // 19
    text-disabled   94  10 110 240 "View Angle (°)" 0   // 20
    text-disabled  115  10 131 240 "VDW Dot Density (1..12)" 0   // 21
    text-disabled  136  10 152 240 "Surface Dot Density (1..12)" 0   // 22
    text-disabled  157  10 173 240 "Slab depth (Å)" 0   // 23
    text-disabled  178  10 194 240 "Auto Center & Inspect Radius (Å)" 0   // 24
    text-disabled  199  10 215 240 "Stereo View Rotation (°)" 0   // 25
    text-disabled  220  10 236 240 "Stereo Separation (pixels)" 0   // 26
  }
}

// The warning of the display attributes: the size asked for needs more memory
// than there is.
resource 'PICT' 900 {
  frame 0 0 40 70
  ops {
    'prec' 0 0 40 70 #FFFF00 ""
    'frec' 0 0 40 70 #000000 ""
    'text' 4 6 16 66 #000000 "Too big"
    'text' 20 6 32 66 #000000 "for memory"
  }
}
