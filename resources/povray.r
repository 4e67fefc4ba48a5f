// The POV-Ray job dialog of Save > Pov-Ray3 Scene...: the scene's file name,
// the picture size, antialiasing and stereo.

resource 'DLOG' 201 "POV-Ray Batch Rendering" {
  rect 40 40 266 427
  procid 1
  visible off
  goaway off
  refcon 0
  items 201
  title "POV-Ray Batch Rendering"
}

resource 'DITL' 201 {
  items {
    button         194 307 214 375 "Render" 0   // 1
    button         194 147 214 215 "Cancel" 0   // 2
    user-disabled  194 307 214 375 "" 0   // 3
    button         194 227 214 295 "Save" 0   // 4
    edit            46  96  62 370 "" 0   // 5
    edit            76  96  92 156 "" 0   // 6
    edit            76 250  92 310 "" 0   // 7
    check          106  14 122 164 "Antialisaing" 0   // 8
    check          106 200 122 350 "Stereo" 0   // 9
    text-disabled   45  14  61  90 "Filename" 0   // 10
    text-disabled   75  14  91  90 "Width" 0   // 11
    text-disabled   75 180  91 246 "Height" 0   // 12
    text-disabled  134  14 182 375 "The POV files will be saved in the directory defined in the environment variable 'QORTA_POV_PATH'" 0   // 13
    text-disabled   11  14  27 375 "POV-Ray Batch Rendering" 0   // 14
  }
}
