// The kit's own dialogs: the file choosers of SFGetFile and SFPutFile, the
// question before a file is replaced, and the colour picker of GetColor.
// Item numbers are fixed: toolbox/standardfile and toolbox/colorpicker name
// them.  The last item of each lies around the default button and draws
// its ring.  Format: tools/rescomp/restypes.cpp.

resource 'DLOG' -6042 "open chooser" {
  rect 0 0 300 400
  procid 5
  visible off
  goaway off
  refcon 0
  items -6042
  title "Open"
}

resource 'DITL' -6042 {
  items {
    button            60 300 80 388    "Open"     0
    button            90 300 110 388   "Cancel"   0
    user              52 12 222 272    ""         0
    control           52 271 222 287   ""         -6042
    text-disabled     30 12 46 388     ""         0
    edit              262 14 278 386   ""         0
    button            130 300 150 388  "Up"       0
    text-disabled     10 12 26 388     ""         0
    text-disabled     238 12 254 388   "Name or path:" 0
    user-disabled     56 296 84 392    ""         0
  }
}

// The same items; the chooser retitles the first button "Save" and the
// field's label "Save as:".
resource 'DLOG' -6043 "save chooser" {
  rect 0 0 300 400
  procid 5
  visible off
  goaway off
  refcon 0
  items -6042
  title "Save"
}

// The list's scroll bar; its range is set to the folder's length.
resource 'CNTL' -6042 {
  rect 52 271 222 287
  value 0
  visible on
  max 0
  min 0
  procid 16
  refcon 0
  title ""
}

resource 'DLOG' -6044 "replace question" {
  rect 0 0 110 360
  procid 1
  visible off
  goaway off
  refcon 0
  items -6044
  title ""
}

// Cancel first: Return and Esc both keep the old file.
resource 'DITL' -6044 {
  items {
    button            76 270 96 346    "Cancel"   0
    button            76 180 96 256    "Replace"  0
    text-disabled     14 20 62 346     ""         0
    user-disabled     72 266 100 350   ""         0
  }
}

resource 'DLOG' -6045 "colour picker" {
  rect 0 0 206 360
  procid 5
  visible off
  goaway off
  refcon 0
  items -6045
  title "Color"
}

resource 'DITL' -6045 {
  items {
    button            174 276 194 346  "OK"       0
    button            174 192 194 262  "Cancel"   0
    text-disabled     10 12 42 348     ""         0
    user-disabled     50 12 100 92     ""         0
    user-disabled     50 100 100 180   ""         0
    text-disabled     104 12 120 92    "Original" 0
    text-disabled     104 100 120 180  "New"      0
    text-disabled     52 196 68 246    "Red:"     0
    edit              52 252 68 340    ""         0
    text-disabled     80 196 96 246    "Green:"   0
    edit              80 252 96 340    ""         0
    text-disabled     108 196 124 246  "Blue:"    0
    edit              108 252 124 340  ""         0
    radio             134 196 150 340  "0 to 65535" 0
    radio             152 196 168 340  "Percent"  0
    user-disabled     170 272 198 350  ""         0
  }
}

// Why the save chooser cannot save under the name given (a folder that does
// not exist, a name too long): OK, the text, the default ring.
resource 'DLOG' -6046 "save refusal" {
  rect 0 0 110 360
  procid 1
  visible off
  goaway off
  refcon 0
  items -6046
  title ""
}

resource 'DITL' -6046 {
  items {
    button            76 270 96 346    "OK"       0
    text-disabled     14 20 62 346     ""         0
    user-disabled     72 266 100 350   ""         0
  }
}
