// The remote minimisation job dialogs: the CHARMM and AMBER parameters and
// the job's file name.  Item 3 is the disabled user item over the default
// button that draws its ring.

resource 'DLOG' 151 "CHARMm Energy Minimisation Parameters" {
  rect 40 40 404 468
  procid 1
  visible off
  goaway off
  refcon 0
  items 151
  title "CHARMm Energy Minimisation Parameters"
}

resource 'DITL' 151 {
  items {
    button         334 358 354 418 "OK" 0   // 1
    button         334 288 354 348 "Cancel" 0   // 2
    user-disabled  334 358 354 418 "" 0   // 3
    check           37  14  53  64 "Do" 0   // 4
    check           59  14  75  64 "Do" 0   // 5
    check           81  14  97  64 "Do" 0   // 6
    check          103  14 119  64 "Do" 0   // 7
    check          125  14 141  64 "Do" 0   // 8
    check          147  14 163  64 "Do" 0   // 9
    check          169  14 185  64 "Do" 0   // 10
    check          191  14 207  64 "Do" 0   // 11
    check          213  14 229  64 "Do" 0   // 12
    edit            37  70  53 120 "" 0   // 13
    edit            59  70  75 120 "" 0   // 14
    edit            81  70  97 120 "" 0   // 15
    edit           103  70 119 120 "" 0   // 16
    edit           125  70 141 120 "" 0   // 17
    edit           147  70 163 120 "" 0   // 18
    edit           169  70 185 120 "" 0   // 19
    edit           191  70 207 120 "" 0   // 20
    edit           213  70 229 120 "" 0   // 21
    user-disabled   36 190  54 400 "" 0   // 22
    user-disabled   58 190  76 400 "" 0   // 23
    user-disabled   80 190  98 400 "" 0   // 24
    user-disabled  102 190 120 400 "" 0   // 25
    user-disabled  124 190 142 400 "" 0   // 26
    user-disabled  146 190 164 400 "" 0   // 27
    user-disabled  168 190 186 400 "" 0   // 28
    user-disabled  190 190 208 400 "" 0   // 29
    user-disabled  212 190 230 400 "" 0   // 30
    edit           241 310 257 360 "" 0   // 31
    user-disabled  264  46 282 206 "" 0   // 32
    check           10 600  26 700 "" 0   // 33
    check           32 600  48 700 "" 0   // 34
    check           54 600  70 700 "" 0   // 35
    text-disabled   11  14  27 414 "CHARMm Energy Minimisation Parameters" 0   // 36
    text-disabled   37 126  53 186 "Steps of" 0   // 37
    text-disabled   59 126  75 186 "Steps of" 0   // 38
    text-disabled   81 126  97 186 "Steps of" 0   // 39
    text-disabled  103 126 119 186 "Steps of" 0   // 40
    text-disabled  125 126 141 186 "Steps of" 0   // 41
    text-disabled  147 126 163 186 "Steps of" 0   // 42
    text-disabled  169 126 185 186 "Steps of" 0   // 43
    text-disabled  191 126 207 186 "Steps of" 0   // 44
    text-disabled  213 126 229 186 "Steps of" 0   // 45
    text-disabled  241  14 257 304 "Apply additional positional constraint of" 0   // 46
    text-disabled  265  14 281  40 "to" 0   // 47
    text-disabled  293  14 309 420 "note: a constraint of 0 will lock the corresponding atoms." 0   // 48
  }
}

resource 'DLOG' 153 "AMBER Energy Minimisation Parameters" {
  rect 40 40 243 473
  procid 1
  visible off
  goaway off
  refcon 0
  items 153
  title "AMBER Energy Minimisation Parameters"
}

resource 'DITL' 153 {
  items {
    button         173 363 193 423 "OK" 0   // 1
    button         173 293 193 353 "Cancel" 0   // 2
    user-disabled  173 363 193 423 "" 0   // 3
    edit            71 234  87 294 "" 0   // 4
    text-disabled   71  14  87 228 "Steps" 0   // 5
    user-disabled  100 234 118 394 "" 0   // 6
    text-disabled  101  14 117 228 "In addition, lock positions of" 0   // 7
    text-disabled   41  14  57 423 "Only atoms of selected amino acids are allowed to move." 0   // 8
    text-disabled   11  14  27 423 "AMBER Energy Minimisation Parameters" 0   // 9
  }
}

resource 'DLOG' 202 "Energy Minimization" {
  rect 40 40 204 456
  procid 1
  visible off
  goaway off
  refcon 0
  items 202
  title "Energy Minimization"
}

resource 'DITL' 202 {
  items {
    button         132 336 152 404 "Minimize" 0   // 1
    button         132 176 152 244 "Cancel" 0   // 2
    user-disabled  132 336 152 404 "" 0   // 3
    button         132 256 152 324 "Save" 0   // 4
    edit            46  96  62 400 "" 0   // 5
    text-disabled   45  14  61  90 "Filename" 0   // 6
    text-disabled   76  14 124 404 "The command files will be saved in the directory defined in the environment variable 'QORTA_MINIMIZE_PATH'" 0   // 7
    text-disabled   11  14  27 404 "Energy Minimization" 0   // 8
  }
}
