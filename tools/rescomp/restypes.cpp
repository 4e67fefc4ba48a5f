// Resource types and their layouts.  Each type is one table row: a template
// that names the fields of its body in order and their kinds.  Adding a type
// is adding a row (and, rarely, a new element kind).
//
// Element kinds:
//   int8 int16 int32 uint16   a number (decimal, 0x hex, negative allowed)
//   point                     two numbers: v h
//   rect                      four numbers: top left bottom right
//   rgb                       #RRGGBB, or three 16-bit numbers
//   pstring                   "text": a length byte then the Mac Roman text
//   ostype                    'ABCD'
//   bitrows16(H)              H rows of 16 of '.' (0) and 'X' or '#' (1), one
//                             16-bit word per row (Cursor, Bits16)
//   bitmap(W,H)               H rows of W, packed bytes, leftmost pixel in bit 7
//   palette                   { 'c' #RRGGBB  'd' none  'e' 35 ... }: the
//                             characters the images that follow use ('.' is
//                             none); a number is an index into the system
//                             palette ('clut' 8), for pix8 images
//   cursorimage(W,H)          H rows of palette characters: 1-bit data rows
//                             (dark pixels), mask rows (not none), then W x H
//                             32-bit 0xAARRGGBB pixels (AA 0 = none, FF = opaque)
//   pix8(W,H)                 H rows of palette characters given as indices:
//                             W x H bytes (none is 0, white)
//   hex                       { 00 1f ... } raw bytes
//   pad(N)                    N zero bytes, no text (a record's alignment)
//   bool                      on/off (also 1/0): one byte
//   char8                     "c" or "": one Mac Roman character (0 when empty)
//   itemkind                  a dialog item kind: button check radio control
//                             text edit icon picture user, with "-disabled"
//                             appended for an item that never reports a hit;
//                             16 bits, the Dialog Manager's type numbers
//   list16(...) list16m1(...) { items }: a 16-bit count (count - 1 for m1),
//                             then each item by the inner template, unnamed
// At the top level each field is written as its name followed by its value.
// Numbers are stored little-endian, as the Toolbox records read them.
#include "tools/rescomp/rescomp.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

struct TypeRow {
  const char *type;
  const char *layout;
};

const TypeRow kTypes[] = {
    {"CURS", "image:bitrows16(16) mask:bitrows16(16) hotspot:point"},
    {"crsr", "hotspot:point colors:palette image:cursorimage(16,16)"},
    {"clut", "seed:int32 flags:int16 colors:list16m1(value:int16 color:rgb)"},
    {"ICN#", "icon:bitmap(32,32) mask:bitmap(32,32)"},
    {"ics#", "icon:bitmap(16,16) mask:bitmap(16,16)"},
    {"ICON", "icon:bitmap(32,32)"},
    {"icl8", "colors:palette image:pix8(32,32)"},
    {"ics8", "colors:palette image:pix8(16,16)"},
    {"STR#", "strings:list16(text:pstring)"},
    {"STR ", "text:pstring"},
    // A menu's own id may differ from its resource id.  Items: submenu is the
    // id of a hierarchical sub-menu (0 none); "-" alone is a separator.
    {"MENU", "id:int16 title:pstring enabled:bool items:list16(text:pstring key:char8 mark:char8 submenu:int16 enabled:bool)"},
    // Laid out as the Dialog Manager's DialogTemplate record.
    {"DLOG", "rect:rect procid:int16 visible:bool _:pad(1) goaway:bool _:pad(3) refcon:int32 items:int16 title:pstring"},
    // stages: four nibbles, stage 1 lowest: 8 = item 2 is the default, 4 =
    // the alert is drawn, 0-3 = beeps.
    {"ALRT", "rect:rect items:int16 stages:uint16"},
    {"DITL", "items:list16(kind:itemkind rect:rect text:pstring id:int16)"},
    {"CNTL", "rect:rect value:int16 visible:bool max:int16 min:int16 procid:int16 refcon:int32 title:pstring"},
    // Our own simple picture: a frame and drawing operations in it ('frec'
    // 'prec' 'fovl' 'povl' 'line' 'text'; the rectangle in frame coordinates,
    // a line from its top-left to its bottom-right, text at its bottom-left).
    {"PICT", "frame:rect ops:list16(op:ostype rect:rect color:rgb text:pstring)"},
};
// Any other type is raw bytes.
const char *kRawLayout = "data:hex";

struct Element {
  std::string name;
  std::string kind;
  int w = 0, h = 0;
  std::vector<Element> items;  // list kinds
};

// Parses "name:kind(args) name:kind ..." from *p up to ')' or the end.
bool ParseLayout(const char **p, std::vector<Element> *out) {
  for (;;) {
    while (**p == ' ') (*p)++;
    if (**p == 0 || **p == ')') return true;
    Element e;
    while (**p && **p != ':') e.name += *(*p)++;
    if (**p != ':') return false;
    (*p)++;
    while (**p && **p != ' ' && **p != '(' && **p != ')') e.kind += *(*p)++;
    if (**p == '(') {
      (*p)++;
      if (e.kind.compare(0, 4, "list") == 0) {
        if (!ParseLayout(p, &e.items) || **p != ')') return false;
      } else {
        e.w = int(strtol(*p, const_cast<char **>(p), 10));
        if (**p == ',') {
          (*p)++;
          e.h = int(strtol(*p, const_cast<char **>(p), 10));
        } else {
          e.h = e.w;
          e.w = 16;
        }
        if (**p != ')') return false;
      }
      (*p)++;
    }
    out->push_back(e);
  }
}

struct Encoder {
  const std::vector<Token> &tokens;
  size_t &pos;
  std::vector<uint8_t> &out;
  std::string &error;
  std::map<char, uint32_t> palette;

  const Token &Peek() { return tokens[pos]; }
  const Token &Next() { return tokens[pos < tokens.size() - 1 ? pos++ : pos]; }

  bool Fail(const Token &t, const std::string &msg) {
    error = "line " + std::to_string(t.line) + ": " + msg;
    return false;
  }

  void Put(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back(uint8_t(v >> (8 * i)));
  }

  bool Number(long lo, long hi, long *v) {
    const Token &t = Next();
    char *end = nullptr;
    if (t.kind != Token::kWord) return Fail(t, "expected a number, found '" + t.text + "'");
    long n = strtol(t.text.c_str(), &end, 0);
    if (*end) return Fail(t, "'" + t.text + "' is not a number");
    if (n < lo || n > hi) return Fail(t, t.text + " is out of range");
    *v = n;
    return true;
  }

  bool Colour(uint32_t *argb) {
    const Token &t = Peek();
    if (t.kind == Token::kWord && t.text == "none") {
      Next();
      *argb = 0;
      return true;
    }
    if (t.kind == Token::kWord && t.text.size() == 7 && t.text[0] == '#') {
      char *end = nullptr;
      unsigned long v = strtoul(t.text.c_str() + 1, &end, 16);
      if (*end) return Fail(t, "'" + t.text + "' is not a #RRGGBB colour");
      Next();
      *argb = 0xFF000000u | uint32_t(v);
      return true;
    }
    return Fail(t, "expected a #RRGGBB colour, found '" + t.text + "'");
  }

  bool Open() {
    const Token &t = Next();
    return t.kind == Token::kOpen ? true : Fail(t, "expected '{'");
  }

  // A row of exactly `width` characters.
  bool Row(int width, const Token **row) {
    const Token &t = Next();
    if (t.kind != Token::kWord || int(t.text.size()) != width)
      return Fail(t, "expected a row of " + std::to_string(width) + " pixels, found '" + t.text + "'");
    *row = &t;
    return true;
  }

  bool Bit(const Token &row, int i, bool *bit) {
    char c = row.text[size_t(i)];
    if (c != '.' && c != 'X' && c != '#') return Fail(row, std::string("bad pixel '") + c + "' (use . X #)");
    *bit = c != '.';
    return true;
  }

  // Palette entries: 0 none, 0xFF000000 | rgb a colour, kIndexed | i an index.
  static constexpr uint32_t kIndexed = 0x01000000u;

  bool PaletteColour(const Token &row, int i, uint32_t *argb) {
    char c = row.text[size_t(i)];
    auto it = palette.find(c);
    if (it == palette.end()) {
      if (c != '.') return Fail(row, std::string("colour '") + c + "' is not in the palette");
      *argb = 0;
      return true;
    }
    *argb = it->second;
    return true;
  }

  bool Encode(const Element &e) {
    long v = 0;
    if (e.kind == "int8") return Number(-128, 255, &v) && (Put(uint64_t(v), 1), true);
    if (e.kind == "int16") return Number(-32768, 65535, &v) && (Put(uint64_t(v), 2), true);
    if (e.kind == "uint16") return Number(0, 65535, &v) && (Put(uint64_t(v), 2), true);
    if (e.kind == "int32") return Number(-2147483648L, 4294967295L, &v) && (Put(uint64_t(v), 4), true);
    if (e.kind == "point" || e.kind == "rect") {
      for (int i = 0; i < (e.kind == "point" ? 2 : 4); i++) {
        if (!Number(-32768, 32767, &v)) return false;
        Put(uint64_t(v), 2);
      }
      return true;
    }
    if (e.kind == "rgb") {
      if (Peek().kind == Token::kWord && !Peek().text.empty() && Peek().text[0] == '#') {
        uint32_t c = 0;
        if (!Colour(&c)) return false;
        for (int s = 16; s >= 0; s -= 8) Put(((c >> s) & 0xFF) * 257u, 2);
        return true;
      }
      for (int i = 0; i < 3; i++) {
        if (!Number(0, 65535, &v)) return false;
        Put(uint64_t(v), 2);
      }
      return true;
    }
    if (e.kind == "pstring") {
      const Token &t = Next();
      if (t.kind != Token::kString) return Fail(t, "expected a \"string\"");
      if (t.text.size() > 255) return Fail(t, "string longer than 255 bytes");
      out.push_back(uint8_t(t.text.size()));
      out.insert(out.end(), t.text.begin(), t.text.end());
      return true;
    }
    if (e.kind == "ostype") {
      const Token &t = Next();
      if (t.kind != Token::kQuoted || t.text.size() != 4) return Fail(t, "expected a four-character 'code'");
      for (int i = 3; i >= 0; i--) out.push_back(uint8_t(t.text[size_t(i)]));
      return true;
    }
    if (e.kind == "bitrows16" || e.kind == "bitmap") {
      int width = e.kind == "bitrows16" ? 16 : e.w;
      for (int r = 0; r < e.h; r++) {
        const Token *row = nullptr;
        if (!Row(width, &row)) return false;
        uint32_t bits = 0;
        for (int i = 0; i < width; i++) {
          bool b = false;
          if (!Bit(*row, i, &b)) return false;
          bits = (bits << 1) | (b ? 1u : 0u);
          if (e.kind == "bitmap" && i % 8 == 7) {
            out.push_back(uint8_t(bits));
            bits = 0;
          }
        }
        if (e.kind == "bitrows16") Put(bits, 2);
      }
      return true;
    }
    if (e.kind == "palette") {
      if (!Open()) return false;
      while (Peek().kind == Token::kQuoted) {
        const Token &c = Next();
        if (c.text.size() != 1) return Fail(c, "a palette entry is one 'c'haracter");
        uint32_t argb = 0;
        if (Peek().kind == Token::kWord && isdigit(static_cast<unsigned char>(Peek().text[0]))) {
          long index = 0;
          if (!Number(0, 255, &index)) return false;
          argb = kIndexed | uint32_t(index);
        } else if (!Colour(&argb)) {
          return false;
        }
        palette[c.text[0]] = argb;
      }
      return Next().kind == Token::kClose ? true : Fail(tokens[pos - 1], "expected '}' after the palette");
    }
    if (e.kind == "cursorimage") {
      std::vector<uint32_t> pixels;
      for (int r = 0; r < e.h; r++) {
        const Token *row = nullptr;
        if (!Row(e.w, &row)) return false;
        for (int i = 0; i < e.w; i++) {
          uint32_t argb = 0;
          if (!PaletteColour(*row, i, &argb)) return false;
          if ((argb & 0xFF000000u) == kIndexed)
            return Fail(*row, std::string("colour '") + row->text[size_t(i)] + "' needs #RRGGBB here");
          pixels.push_back(argb);
        }
      }
      for (int pass = 0; pass < 2; pass++) {  // data, then mask
        for (int r = 0; r < e.h; r++) {
          uint32_t bits = 0;
          for (int i = 0; i < e.w; i++) {
            uint32_t p = pixels[size_t(r * e.w + i)];
            unsigned lum = ((p >> 16 & 0xFF) * 30 + (p >> 8 & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
            bool bit = pass == 0 ? (p >> 24) && lum < 128 : (p >> 24) != 0;
            bits = (bits << 1) | (bit ? 1u : 0u);
          }
          Put(bits, 2);
        }
      }
      for (uint32_t p : pixels) Put(p, 4);
      return true;
    }
    if (e.kind == "pix8") {
      for (int r = 0; r < e.h; r++) {
        const Token *row = nullptr;
        if (!Row(e.w, &row)) return false;
        for (int i = 0; i < e.w; i++) {
          uint32_t entry = 0;
          if (!PaletteColour(*row, i, &entry)) return false;
          if (entry && (entry & 0xFF000000u) != kIndexed)
            return Fail(*row, std::string("colour '") + row->text[size_t(i)] + "' needs a palette index here");
          out.push_back(uint8_t(entry & 0xFF));
        }
      }
      return true;
    }
    if (e.kind == "bool") {
      const Token &t = Next();
      if (t.kind == Token::kWord && (t.text == "on" || t.text == "1")) return Put(1, 1), true;
      if (t.kind == Token::kWord && (t.text == "off" || t.text == "0")) return Put(0, 1), true;
      return Fail(t, "expected on or off, found '" + t.text + "'");
    }
    if (e.kind == "char8") {
      const Token &t = Next();
      if (t.kind != Token::kString || t.text.size() > 1) return Fail(t, "expected one character in \"\" (or \"\")");
      out.push_back(t.text.empty() ? 0 : uint8_t(t.text[0]));
      return true;
    }
    if (e.kind == "itemkind") {
      static const struct { const char *name; int kind; } kKinds[] = {
          {"user", 0}, {"button", 4}, {"check", 5}, {"radio", 6}, {"control", 7},
          {"text", 8}, {"edit", 16}, {"icon", 32}, {"picture", 64}};
      const Token &t = Next();
      std::string word = t.text;
      int disabled = 0;
      const std::string suffix = "-disabled";
      if (word.size() > suffix.size() && word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0) {
        word.resize(word.size() - suffix.size());
        disabled = 128;
      }
      for (const auto &k : kKinds)
        if (t.kind == Token::kWord && word == k.name) return Put(uint64_t(k.kind | disabled), 2), true;
      return Fail(t, "'" + t.text + "' is no dialog item kind");
    }
    if (e.kind == "hex") {
      if (!Open()) return false;
      while (Peek().kind == Token::kWord) {
        const Token &t = Next();
        if (t.text.size() % 2) return Fail(t, "hex bytes come in pairs of digits");
        for (size_t i = 0; i < t.text.size(); i += 2) {
          char *end = nullptr;
          std::string two = t.text.substr(i, 2);
          unsigned long b = strtoul(two.c_str(), &end, 16);
          if (*end) return Fail(t, "'" + t.text + "' is not hex");
          out.push_back(uint8_t(b));
        }
      }
      return Next().kind == Token::kClose ? true : Fail(tokens[pos - 1], "expected '}' after hex bytes");
    }
    if (e.kind == "list16" || e.kind == "list16m1") {
      if (!Open()) return false;
      size_t countAt = out.size();
      Put(0, 2);
      long count = 0;
      while (Peek().kind != Token::kClose) {
        if (Peek().kind == Token::kEnd) return Fail(Peek(), "missing '}' at the end of a list");
        for (const Element &item : e.items)
          if (!Encode(item)) return false;
        count++;
      }
      Next();
      if (count > 32767) return Fail(tokens[pos - 1], "list too long");
      long stored = e.kind == "list16m1" ? count - 1 : count;
      out[countAt] = uint8_t(stored);
      out[countAt + 1] = uint8_t(stored >> 8);
      return true;
    }
    return Fail(Peek(), "internal: unknown element kind " + e.kind);
  }
};

}  // namespace

bool EncodeResourceBody(const std::string &type, const std::vector<Token> &tokens, size_t *pos,
                        std::vector<uint8_t> *out, std::string *error) {
  const char *layout = kRawLayout;
  for (const TypeRow &row : kTypes)
    if (type == row.type) layout = row.layout;
  std::vector<Element> fields;
  const char *p = layout;
  if (!ParseLayout(&p, &fields) || *p) {
    *error = "internal: bad layout for '" + type + "'";
    return false;
  }
  Encoder enc{tokens, *pos, *out, *error, {}};
  for (const Element &f : fields) {
    if (f.kind == "pad") {
      enc.Put(0, f.h);
      continue;
    }
    const Token &t = enc.Next();
    if (t.kind != Token::kWord || t.text != f.name)
      return enc.Fail(t, "'" + type + "' expects field '" + f.name + "' here, found '" + t.text + "'");
    if (!enc.Encode(f)) return false;
  }
  return true;
}
