// The map dialog: cell and sections of a density map, the displayed box, the
// two contour levels and the display mode.

resource 'DLOG' 154 "Electron Density Map Parameters" {
  rect 40 40 410 482
  procid 1
  visible off
  goaway off
  refcon 0
  items 154
  title "Electron Density Map Parameters"
}

resource 'DITL' 154 {
  items {
    button         340 362 360 422 "OK" 0   // 1
    button         340 290 360 350 "Cancel" 0   // 2
    user-disabled  340 362 360 422 "" 0   // 3
    text-disabled   46 150  62 230 "" 0   // 4 cell a
    text-disabled   46 240  62 320 "" 0   // 5 cell b
    text-disabled   46 330  62 410 "" 0   // 6 cell c
    text-disabled   64 150  80 230 "" 0   // 7 alpha
    text-disabled   64 240  80 320 "" 0   // 8 beta
    text-disabled   64 330  80 410 "" 0   // 9 gamma
    text-disabled   82 150  98 230 "" 0   // 10 sections x
    text-disabled   82 240  98 320 "" 0   // 11 sections y
    text-disabled   82 330  98 410 "" 0   // 12 sections z
    text-disabled  100 150 116 230 "" 0   // 13 first x
    text-disabled  100 240 116 320 "" 0   // 14 first y
    text-disabled  100 330 116 410 "" 0   // 15 first z
    text-disabled  118 150 134 230 "" 0   // 16 last x
    text-disabled  118 240 134 320 "" 0   // 17 last y
    text-disabled  118 330 134 410 "" 0   // 18 last z
    edit           140 152 156 228 "" 0   // 19 min x
    edit           140 242 156 318 "" 0   // 20 min y
    edit           140 332 156 408 "" 0   // 21 min z
    edit           162 152 178 228 "" 0   // 22 max x
    edit           162 242 178 318 "" 0   // 23 max y
    edit           162 332 178 408 "" 0   // 24 max z
    edit           184 152 200 228 "" 0   // 25 half box x
    edit           184 242 200 318 "" 0   // 26 half box y
    edit           184 332 200 408 "" 0   // 27 half box z
    check          210  14 226 104 "Contour at" 0   // 28
    edit           210 108 226 154 "" 0   // 29
    button         208 238 228 298 "Color" 0   // 30
    check          210 310 226 380 "Dotted" 0   // 31
    check          234  14 250 104 "Contour at" 0   // 32
    edit           234 108 250 154 "" 0   // 33
    button         232 238 252 298 "Color" 0   // 34
    check          234 310 250 380 "Dotted" 0   // 35
    radio          260  84 276 434 "Display from Section" 0   // 36
    radio          278  84 294 434 "Display around CA" 0   // 37
    radio          296  84 312 434 "Display only around Selected Residues  (slow!)" 0   // 38
    text-disabled    8  14  24 428 "Electron Density Map Parameters" 0   // 39
    text-disabled   28 150  44 230 "X" 0   // 40
    text-disabled   28 240  44 320 "Y" 0   // 41
    text-disabled   28 330  44 410 "Z" 0   // 42
    text-disabled   46  14  62 146 "Unit Cell Size (Å)" 0   // 43
    text-disabled   64  14  80 146 "Cell Angles" 0   // 44
    text-disabled   82  14  98 146 "Nb Sections" 0   // 45
    text-disabled  100  14 116 146 "First Index" 0   // 46
    text-disabled  118  14 134 146 "Last Index" 0   // 47
    text-disabled  140  14 156 146 "Min Section" 0   // 48
    text-disabled  162  14 178 146 "to Section" 0   // 49
    text-disabled  184  14 200 146 "Half Box (Å)" 0   // 50
    text-disabled  210 158 226 234 "sigma with" 0   // 51
    text-disabled  234 158 250 234 "sigma with" 0   // 52
    text-disabled  318  14 334 180 "Coarse contouring along" 0   // 53
    text-disabled  260  14 276  80 "Display:" 0   // 54
    check          318 184 334 224 "X" 0   // 55
    check          318 228 334 268 "Y" 0   // 56
    check          318 272 334 312 "Z" 0   // 57
    check          342  14 358 160 "Draw Unit Cell" 0   // 58
  }
}
