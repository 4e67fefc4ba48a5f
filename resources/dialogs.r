// The program's dialogs and alerts: messages and questions, and the
// question dialogs of the commands.  Item 3 of every dialog is the
// disabled user item over OK that draws the default ring.

resource 'DLOG' 135 "Display Radius" {
  rect 40 40 276 355
  procid 1
  visible off
  goaway off
  refcon 0
  items 135
  title "Display Radius"
}

resource 'DITL' 135 {
  items {
    button         206 241 226 301 "OK" 0   // 1
    button         206 171 226 231 "Cancel" 0   // 2
    user-disabled  206 241 226 301 "" 0   // 3
    radio           33  14  49 294 "Add to view groups that are within" 0   // 4
    radio           55  14  71 294 "Display only groups that are within " 0   // 5
    radio           77  14  93 294 "Select groups that are within" 0   // 6
    radio           99  14 115 294 "Add to Selection groups that are within" 0   // 7
    edit           122  17 138  71 "" 0   // 8
    text-disabled  121  82 137 262 "Å of the picked atom." 0   // 9
    check          145  14 161 214 "Act on all Layers" 0   // 10
    text-disabled   11  14  27 294 "Display Radius" 0   // 11
  }
}

resource 'DLOG' 138 "RMS & \"Auto Fit\" options" {
  rect 40 40 286 375
  procid 1
  visible off
  goaway off
  refcon 0
  items 138
  title "RMS & \"Auto Fit\" options"
}

resource 'DITL' 138 {
  items {
    button         216 261 236 321 "OK" 0   // 1
    button         216 191 236 251 "Cancel" 0   // 2
    user-disabled  216 261 236 321 "" 0   // 3
    text-disabled   11  14  27 314 "RMS & \"Auto Fit\" options" 0   // 4
    text-disabled   33  14  49 314 "Atoms used:" 0   // 5
    radio           55  14  71 234 "CA (carbon alpha) only" 0   // 6
    radio           77  14  93 234 "Backbone atoms only" 0   // 7
    radio           99  14 115 234 "Sidechain atoms only" 0   // 8
    radio          121  14 137 234 "All atoms " 0   // 9
    text-disabled  143  14 159 128 "Layers involved:" 0   // 10
    user-disabled  143 132 159 222 "" 0   // 11
    user-disabled  143 230 159 320 "" 0   // 12
  }
}

resource 'DLOG' 142 "Get DBL" {
  rect 40 40 185 417
  procid 1
  visible off
  goaway off
  refcon 0
  items 142
  title "Get DBL"
}

resource 'DITL' 142 {
  items {
    button         115 303 135 363 "OK" 0   // 1
    button         115 233 135 293 "Cancel" 0   // 2
    user-disabled  115 303 135 363 "" 0   // 3
    edit            34 225  50 319 "" 0   // 4
    text-disabled   57  14  73 314 "Leave blank to keep initial value" 0   // 5
    text-disabled   33  14  49 214 "^1" 0   // 6
    text-disabled   11  14  27 354 "^0" 0   // 7
  }
}

resource 'DLOG' 144 "Set Backbone Phi/Psi Torsion Angles" {
  rect 40 40 264 304
  procid 1
  visible off
  goaway off
  refcon 0
  items 144
  title "Set Backbone Phi/Psi Torsion Angles"
}

resource 'DITL' 144 {
  items {
    button         194 190 214 250 "OK" 0   // 1
    button         194 120 214 180 "Cancel" 0   // 2
    user-disabled  194 190 214 250 "" 0   // 3
    edit            34  85  50 159 "" 0   // 4
    edit            58  85  74 159 "" 0   // 5
    edit            82  85  98 159 "" 0   // 6
    text-disabled   33  14  49  74 "Phi" 0   // 7
    text-disabled   57  14  73  74 "Psi" 0   // 8
    text-disabled   81  14  97  74 "Omega" 0   // 9
    text-disabled   11  14  27 259 "Set Backbone Phi/Psi Torsion Angles" 0   // 10
    text-disabled  105  14 121 250 "Leave blank to keep initial value" 0   // 11
  }
}

resource 'DLOG' 146 "Rename Layer Components" {
  rect 40 40 254 498
  procid 1
  visible off
  goaway off
  refcon 0
  items 146
  title "Rename Layer Components"
}

resource 'DITL' 146 {
  items {
    button         184 384 204 444 "OK" 0   // 1
    button         184 314 204 374 "Cancel" 0   // 2
    user-disabled  184 384 204 444 "" 0   // 3
    edit            34 245  50 419 "" 0   // 4
    edit            58 245  74 279 "" 0   // 5
    edit            82 245  98 299 "" 0   // 6
    text-disabled   33  14  49 238 "Layer Name:" 0   // 7
    text-disabled   57  14  73 238 "Rename Chain of Selected Groups:" 0   // 8
    text-disabled   81  14  97 238 "Renumber Selected Groups from:" 0   // 9
    text-disabled  105  14 121 234 "(- to leave unchanged)" 0   // 10
    check          105 242 121 392 "Use Group Color" 0   // 11
    text-disabled   11  14  27 434 "Rename Layer Components" 0   // 12
  }
}

resource 'DLOG' 152 "Find Sequence" {
  rect 40 40 178 497
  procid 1
  visible off
  goaway off
  refcon 0
  items 152
  title "Find Sequence"
}

resource 'DITL' 152 {
  items {
    button         108 383 128 443 "OK" 0   // 1
    button         108 313 128 373 "Cancel" 0   // 2
    user-disabled  108 383 128 443 "" 0   // 3
    edit            34 105  50 429 "" 0   // 4
    text-disabled   57  14  73 214 "? = any amino-acid." 0   // 5
    text-disabled   11  14  27 434 "Find Sequence" 0   // 6
    text-disabled   33  14  49  94 "Sequence:" 0   // 7
    check           57 222  73 372 "Use Group Color" 0   // 8
  }
}

resource 'DLOG' 155 "Transformation Matrix" {
  rect 40 40 368 473
  procid 1
  visible off
  goaway off
  refcon 0
  items 155
  title "Transformation Matrix"
}

resource 'DITL' 155 {
  items {
    button         298 359 318 419 "OK" 0   // 1
    button         298 289 318 349 "Cancel" 0   // 2
    user-disabled  298 359 318 419 "" 0   // 3
    edit            56 105  72 179 "" 0   // 4
    edit            56 193  72 267 "" 0   // 5
    edit            56 281  72 355 "" 0   // 6
    edit            80 105  96 179 "" 0   // 7
    edit            80 193  96 267 "" 0   // 8
    edit            80 281  96 355 "" 0   // 9
    edit           104 105 120 179 "" 0   // 10
    edit           104 193 120 267 "" 0   // 11
    edit           104 281 120 355 "" 0   // 12
    edit           128 105 144 179 "" 0   // 13
    edit           128 193 144 267 "" 0   // 14
    edit           128 281 144 355 "" 0   // 15
    check          151  14 167 214 "Act on All Layers" 0   // 16
    check          173  14 189 264 "Apply reverse transformation" 0   // 17
    text-disabled   55  14  71  98 "X' =" 0   // 18
    text-disabled   79  14  95  98 "Y' =" 0   // 19
    text-disabled  103  14 119  98 "Z' =" 0   // 20
    text-disabled  127  14 143  98 "Translation" 0   // 21
    text-disabled  195  14 211 424 "The transformation will be applied to selected groups only" 0   // 22
    text-disabled   11  14  27 414 "Transformation Matrix" 0   // 23
    text-disabled   33  14  49  98 "" 0   // 24
    text-disabled   33 102  49 182 "X" 0   // 25
    text-disabled   33 190  49 270 "Y" 0   // 26
    text-disabled   33 278  49 358 "Z" 0   // 27
  }
}

resource 'DLOG' 158 "Get Text" {
  rect 40 40 223 533
  procid 1
  visible off
  goaway off
  refcon 0
  items 158
  title "Get Text"
}

resource 'DITL' 158 {
  items {
    button         153 419 173 479 "OK" 0   // 1
    button         153 349 173 409 "Cancel" 0   // 2
    user-disabled  153 419 173 479 "" 0   // 3
    edit            56  17  72 471 "" 0   // 4
    text-disabled   33  14  49 474 "^1" 0   // 5
    text-disabled   11  14  27 474 "^0" 0   // 6
  }
}

resource 'DLOG' 160 "This File Contains More Than One Model" {
  rect 40 40 185 417
  procid 1
  visible off
  goaway off
  refcon 0
  items 160
  title "This File Contains More Than One Model"
}

resource 'DITL' 160 {
  items {
    button         115 303 135 363 "OK" 0   // 1
    button         115 233 135 293 "Cancel" 0   // 2
    user-disabled  115 303 135 363 "" 0   // 3
    edit            34  65  50 119 "" 0   // 4
    text-disabled   33  14  49  54 "Load" 0   // 5
    text-disabled   33 130  49 210 "models" 0   // 6
    text-disabled   11  14  27 354 "This File Contains More Than One Model" 0   // 7
  }
}

resource 'DLOG' 163 "Rename HETATM" {
  rect 40 40 313 625
  procid 1
  visible off
  goaway off
  refcon 0
  items 163
  title "Rename HETATM"
}

resource 'DITL' 163 {
  items {
    button         243 511 263 571 "OK" 0   // 1
    button         243 441 263 501 "Cancel" 0   // 2
    user-disabled  243 511 263 571 "" 0   // 3
    edit            34 125  50 179 "" 0   // 4
    edit            58 125  74 529 "" 0   // 5
    edit            82 125  98 529 "" 0   // 6
    edit           106 125 122 529 "" 0   // 7
    edit           130 125 146 529 "" 0   // 8
    edit           154 125 170 529 "" 0   // 9
    edit           178 125 194 529 "" 0   // 10
    text-disabled   33  14  49 114 "Group Name:" 0   // 11
    text-disabled   57  14  73 114 "Atom Names:" 0   // 12
    text-disabled   11  14  27 564 "Rename HETATM" 0   // 13
    check           33 190  49 340 "Use Group Color" 0   // 14
    text-disabled   81  14  97 114 "" 0   // 15
    text-disabled  105  14 121 114 "" 0   // 16
    text-disabled  129  14 145 114 "" 0   // 17
    text-disabled  153  14 169 114 "" 0   // 18
    text-disabled  177  14 193 114 "" 0   // 19
  }
}

resource 'DLOG' 168 "Import" {
  rect 40 40 393 406
  procid 1
  visible off
  goaway off
  refcon 0
  items 168
  title "Import"
}

resource 'DITL' 168 {
  items {
    button         323 238 343 352 "Local PDB file" 0   // 1
    button         323 168 343 228 "Cancel" 0   // 2
    user-disabled  323 238 343 352 "" 0   // 3
    edit            34  75  50 189 "" 0   // 4
    button         144  14 164 114 "PDB file" 0   // 5
    button         144 122 164 222 "Tembra file" 0   // 6
    text-disabled  123  14 139 344 "From the file server:" 0   // 7
    button         168  14 188 134 "VORLIDEX seq." 0   // 8
    button         168 142 188 262 "VORLIDEX text" 0   // 9
    text-disabled   33  14  49  64 "Name:" 0   // 10
    text-disabled   57  14  73 164 "1MAL" 0   // 11
    text-disabled   57 172  73 322 "1MALA" 0   // 12
    text-disabled   79  14  95 344 "P00001   (for modelling)" 0   // 13
    text-disabled  101  14 117 344 "P00001  (view as text)" 0   // 14
    text-disabled  193  14 225 352 "will look for the file in the directory set in network preferences" 0   // 15
    text-disabled   11  14  27 344 "Import" 0   // 16
  }
}

resource 'ALRT' 199 "Message" {
  rect 57 40 250 436
  items 199
  stages 0x5555
}

resource 'DITL' 199 "Message" {
  items {
    button         163 322 183 382 "OK" 0   // 1
    text-disabled   10  62 153 382 "^0^1^2^3" 0   // 2
  }
}

resource 'ALRT' 196 "Yes or No" {
  rect 47 66 215 440
  items 196
  stages 0x4444
}

resource 'DITL' 196 "Yes or No" {
  items {
    button         138 300 158 360 "Yes" 0   // 1
    button         138 228 158 288 "No" 0   // 2
    text-disabled   10  62 128 360 "^0^1" 0   // 3
  }
}

resource 'ALRT' 195 "No or Yes" {
  rect 47 66 215 440
  items 195
  stages 0x4444
}

resource 'DITL' 195 "No or Yes" {
  items {
    button         138 300 158 360 "No" 0   // 1
    button         138 228 158 288 "Yes" 0   // 2
    text-disabled   10  62 128 360 "^0^1" 0   // 3
  }
}

resource 'ALRT' 197 "Mutation" {
  rect 100 100 190 386
  items 197
  stages 0x4444
}

resource 'DITL' 197 "Mutation" {
  items {
    button          60 212  80 272 "Accept" 0   // 1
    button          60 135  80 200 "Discard" 0   // 2
    text-disabled   10  62  50 272 "^0 --> ^1" 0   // 3
  }
}

// In the resource file but shown by no code: the save-changes question and
// the old completion dialog.
resource 'ALRT' 198 "Save changes" {
  rect 47 66 175 406
  items 198
  stages 0x4444
}

resource 'DITL' 198 "Save changes" {
  items {
    button          98 266 118 326 "Save" 0   // 1
    button          98 194 118 254 "Cancel" 0   // 2
    button          98  14 118 104 "Don't Save" 0   // 3
    text-disabled   10  62  80 326 "Save changes to ‘^0’ ?" 0   // 4
  }
}

resource 'DLOG' 200 "completion" {
  rect 100 100 150 450
  procid 1
  visible off
  goaway off
  refcon 0
  items 200
  title "completion"
}

resource 'DITL' 200 "completion" {
  items {
    text-disabled   10  16  26 330 "Completion" 0   // 1
  }
}
