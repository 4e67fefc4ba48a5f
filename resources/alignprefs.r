// Alignment Preferences: the Align window's look, the SIM gap costs and
// substitution matrix, and the alignment text file's layout.

resource 'DLOG' 141 "Alignment Preferences" {
  rect 40 40 403 473
  procid 1
  visible off
  goaway off
  refcon 0
  items 141
  title "Alignment Preferences"
}

resource 'DITL' 141 {
  items {
    button         333 358 353 413 "OK" 0   // 1
    button         333 298 353 353 "Cancel" 0   // 2
    user-disabled  333 358 353 413 "" 0   // 3
    text-disabled   10  14  26 420 "Alignment Preferences" 0   // 4
    text-disabled   32  14  48 300 "Align Window:" 0   // 5
    check           52  24  68 214 "Black Background" 0   // 6
    check           52 224  68 414 "Color Sequence" 0   // 7
    edit           218 270 234 320 "" 0   // 8
    check          240  24 256 414 "Write AA numbers" 0   // 9
    check          258  24 274 414 "Separate chunks of 10 aa by a space" 0   // 10
    check          276  24 292 414 "Draw a dot (.) for AA identical to reference" 0   // 11
    check          294  24 310 414 "Draw below alignment * and . for identical/similar aa" 0   // 12
    edit           314 270 330 320 "" 0   // 13
    check          334  14 350 292 "Include secondary structure alignment" 0   // 14
    edit           150 270 166 320 "" 0   // 15
    edit           172 270 188 320 "" 0   // 16
    text-disabled  102  14 118 300 "Sequence Alignment (SIM):" 0   // 17
    text-disabled  150  24 166 264 "Open Gap Penalty" 0   // 18
    text-disabled  172  24 188 264 "Extend Gap Penalty" 0   // 19
    text-disabled  198  14 214 300 "Alignment Text File:" 0   // 20
    text-disabled  218  24 234 264 "Number of AA on each line" 0   // 21
    text-disabled  314  24 330 264 "Minimum score needed to be similar" 0   // 22
    text-disabled  161 330 177 430 "(matrix units)" 0   // 23
    button          74  24  94 154 "Selection Color" 0   // 24
    button         122  24 142 104 "Matrix =" 0   // 25
    text-disabled  124 112 140 420 "" 0   // 26
  }
}
