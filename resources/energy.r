// The force-field dialogs: the terms of an energy computation and the
// preferences of the local energy minimisation.  Item 3 is the disabled user
// item over OK that draws the default ring.

resource 'DLOG' 157 "Force Field Settings" {
  rect 40 40 283 354
  procid 1
  visible off
  goaway off
  refcon 0
  items 157
  title "Force Field Settings"
}

resource 'DITL' 157 {
  items {
    button         213 240 233 300 "OK" 0   // 1
    button         213 170 233 230 "Cancel" 0   // 2
    user-disabled  213 240 233 300 "" 0   // 3
    check           37  20  53 150 "Bonds" 0   // 4
    check           59  20  75 150 "Angles" 0   // 5
    check           81  20  97 150 "Torsions" 0   // 6
    check          103  20 119 150 "Impropers" 0   // 7
    check           37 160  53 300 "Non Bonded" 0   // 8
    check           59 160  75 300 "Electrostatic" 0   // 9
    check           81 160  97 300 "H-Bond" 0   // 10
    check          141  20 157 300 "Show Energy Report" 0   // 11
    text-disabled   11  14  27 300 "Compute Energy of" 0   // 12
  }
}

resource 'DLOG' 165 "Energy Minimisation Preferences" {
  rect 40 40 404 512
  procid 1
  visible off
  goaway off
  refcon 0
  items 165
  title "Energy Minimisation Preferences"
}

resource 'DITL' 165 {
  items {
    button         334 398 354 458 "OK" 0   // 1
    button         334 328 354 388 "Cancel" 0   // 2
    user-disabled  334 398 354 458 "" 0   // 3
    check           37  14  53  64 "Do" 0   // 4
    check           59  14  75  64 "Do" 0   // 5
    check           81  14  97  64 "Do" 0   // 6
    edit            37  70  53 120 "" 0   // 7
    edit            59  70  75 120 "" 0   // 8
    edit            81  70  97 120 "" 0   // 9
    user-disabled   36 190  54 350 "" 0   // 10
    user-disabled   58 190  76 350 "" 0   // 11
    user-disabled   80 190  98 350 "" 0   // 12
    check          129  14 145 124 "Bonds" 0   // 13
    check          129 130 145 240 "Angles" 0   // 14
    check          129 246 145 356 "Torsions" 0   // 15
    check          151  14 167 124 "Impropers" 0   // 16
    check          151 130 167 240 "Non Bonded" 0   // 17
    check          151 246 167 356 "Electrostatic" 0   // 18
    check          173  14 189 214 "Show Energy Report" 0   // 19
    edit           173 300 189 350 "" 0   // 20
    check          201  14 217 344 "Stop when delta E between two steps is below" 0   // 21
    check          223  14 239 344 "Stop when Force acting on any atom is below" 0   // 22
    edit           201 350 217 400 "" 0   // 23
    edit           223 350 239 400 "" 0   // 24
    radio          251  14 267 234 "Lock non-selected residues" 0   // 25
    radio          273  14 289 234 "Use an Harmonic Constraint:" 0   // 26
    edit           273 242 289 302 "" 0   // 27
    edit           295 242 311 302 "" 0   // 28
    check          317 146 333 316 "for Carbon Alpha only" 0   // 29
    text-disabled   11  14  27 458 "Energy Minimisation Preferences" 0   // 30
    text-disabled   37 126  53 186 "Steps of" 0   // 31
    text-disabled   59 126  75 186 "Steps of" 0   // 32
    text-disabled   81 126  97 186 "Steps of" 0   // 33
    text-disabled  107  14 123 214 "Terms:" 0   // 34
    text-disabled  173 246 189 296 "Cutoff" 0   // 35
    text-disabled  173 356 189 376 "Å" 0   // 36
    text-disabled  201 406 217 458 "kJ/mol" 0   // 37
    text-disabled  273 308 289 466 "selected residues" 0   // 38
    text-disabled  295 308 311 466 "non-selected residues" 0   // 39
    text-disabled  317  14 333 142 "Lock/Constraint is" 0   // 40
  }
}
