// rescomp: compiles resource text files (*.r) into one resource file image,
// written as a C++ source that defines it (for linking into a program) or as
// raw bytes.
//   rescomp -s <symbol> -o <out.cpp> <file.r>...
//   rescomp -b <out.bin> <file.r>...
// A resource text holds resources of the form
//   resource 'TYPE' id "optional name" { field value ... }
// with // comments; restypes.cpp gives each type's fields.
#include "tools/rescomp/rescomp.h"
#include "toolbox/resources/resfile_format.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Decodes one UTF-8 sequence at s[*i]; -1 when malformed.
long DecodeUtf8(const std::string &s, size_t *i) {
  unsigned char c = static_cast<unsigned char>(s[*i]);
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return -1;
  long cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 0; k < extra; k++) {
    if (*i + 1 >= s.size()) return -1;
    unsigned char d = static_cast<unsigned char>(s[++*i]);
    if ((d & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (d & 0x3F);
  }
  return cp;
}

}  // namespace

bool Tokenize(const std::string &src, std::vector<Token> *tokens, std::string *error) {
  int line = 1;
  size_t i = 0;
  auto fail = [&](const std::string &msg) {
    *error = "line " + std::to_string(line) + ": " + msg;
    return false;
  };
  while (i < src.size()) {
    char c = src[i];
    if (c == '\n') line++;
    if (isspace(static_cast<unsigned char>(c))) {
      i++;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') i++;
    } else if (c == '{' || c == '}') {
      tokens->push_back({c == '{' ? Token::kOpen : Token::kClose, std::string(1, c), line});
      i++;
    } else if (c == '"' || c == '\'') {
      Token t{c == '"' ? Token::kString : Token::kQuoted, "", line};
      for (i++;; i++) {
        if (i >= src.size() || src[i] == '\n') return fail("unterminated text");
        if (src[i] == c) break;
        if (src[i] == '\\' && i + 1 < src.size()) {
          char e = src[++i];
          if (e == 'x' && i + 2 < src.size()) {
            std::string two = src.substr(i + 1, 2);
            char *end = nullptr;
            unsigned long b = strtoul(two.c_str(), &end, 16);
            if (*end) return fail("bad \\x escape");
            t.text += char(b);
            i += 2;
          } else if (e == 'n' || e == 'r') {
            t.text += '\r';  // Mac line end
          } else if (e == '\\' || e == '"' || e == '\'') {
            t.text += e;
          } else {
            return fail(std::string("unknown escape \\") + e);
          }
          continue;
        }
        long cp = DecodeUtf8(src, &i);
        int mac = cp < 0 ? -1 : MacRomanFromUnicode(unsigned(cp));
        if (mac < 0) return fail("a character with no Mac Roman equivalent");
        t.text += char(mac);
      }
      i++;
      tokens->push_back(t);
    } else {
      Token t{Token::kWord, "", line};
      while (i < src.size() && !isspace(static_cast<unsigned char>(src[i])) && src[i] != '{' &&
             src[i] != '}' && src[i] != '"' && src[i] != '\'')
        t.text += src[i++];
      tokens->push_back(t);
    }
  }
  tokens->push_back({Token::kEnd, "end of file", line});
  return true;
}

namespace {

struct Resource {
  uint32_t type;
  int16_t id;
  std::string name;  // Mac Roman
  std::vector<uint8_t> data;
  std::string where;  // file:line, for duplicate messages
};

bool ReadFile(const std::string &path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *text = ss.str();
  return true;
}

bool CompileFile(const std::string &path, std::vector<Resource> *out, std::string *error) {
  std::string src;
  if (!ReadFile(path, &src)) {
    *error = path + ": cannot read";
    return false;
  }
  std::vector<Token> tokens;
  std::string msg;
  if (!Tokenize(src, &tokens, &msg)) {
    *error = path + ": " + msg;
    return false;
  }
  size_t pos = 0;
  auto fail = [&](const Token &t, const std::string &m) {
    *error = path + ": line " + std::to_string(t.line) + ": " + m;
    return false;
  };
  while (tokens[pos].kind != Token::kEnd) {
    const Token &kw = tokens[pos++];
    if (kw.kind != Token::kWord || kw.text != "resource") return fail(kw, "expected 'resource', found '" + kw.text + "'");
    const Token &type = tokens[pos++];
    if (type.kind != Token::kQuoted || type.text.size() != 4) return fail(type, "expected a four-character 'TYPE'");
    const Token &idTok = tokens[pos];
    char *end = nullptr;
    long id = idTok.kind == Token::kWord ? strtol(idTok.text.c_str(), &end, 0) : 0;
    if (idTok.kind != Token::kWord || *end || id < -32768 || id > 32767) return fail(idTok, "expected a resource id (-32768..32767)");
    pos++;
    Resource r;
    r.type = uint32_t(uint8_t(type.text[0])) << 24 | uint32_t(uint8_t(type.text[1])) << 16 |
             uint32_t(uint8_t(type.text[2])) << 8 | uint32_t(uint8_t(type.text[3]));
    r.id = int16_t(id);
    r.where = path + ":" + std::to_string(kw.line);
    if (tokens[pos].kind == Token::kString) r.name = tokens[pos++].text;
    if (r.name.size() > 255) return fail(tokens[pos - 1], "resource name longer than 255 bytes");
    if (tokens[pos].kind != Token::kOpen) return fail(tokens[pos], "expected '{' to open the resource");
    pos++;
    if (!EncodeResourceBody(type.text, tokens, &pos, &r.data, &msg)) {
      *error = path + ": " + msg;
      return false;
    }
    if (tokens[pos].kind != Token::kClose) return fail(tokens[pos], "expected '}' to close the resource, found '" + tokens[pos].text + "'");
    pos++;
    out->push_back(std::move(r));
  }
  return true;
}

void Put32(std::vector<uint8_t> *b, uint32_t v) {
  for (int i = 0; i < 4; i++) b->push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> BuildImage(std::vector<Resource> &res) {
  std::sort(res.begin(), res.end(), [](const Resource &a, const Resource &b) {
    return a.type != b.type ? a.type < b.type : a.id < b.id;
  });
  std::vector<uint8_t> img(resfile::kMagic, resfile::kMagic + 4);
  Put32(&img, resfile::kVersion);
  Put32(&img, uint32_t(res.size()));
  size_t heap = resfile::kHeaderSize + resfile::kEntrySize * res.size();
  std::vector<uint8_t> tail;
  for (const Resource &r : res) {
    uint32_t nameOffset = 0;
    if (!r.name.empty()) {
      nameOffset = uint32_t(heap + tail.size());
      tail.push_back(uint8_t(r.name.size()));
      tail.insert(tail.end(), r.name.begin(), r.name.end());
    }
    while (tail.size() % 4) tail.push_back(0);  // data 4-byte aligned
    uint32_t dataOffset = uint32_t(heap + tail.size());
    tail.insert(tail.end(), r.data.begin(), r.data.end());
    Put32(&img, r.type);
    img.push_back(uint8_t(r.id));
    img.push_back(uint8_t(uint16_t(r.id) >> 8));
    img.push_back(0);  // attributes
    img.push_back(0);
    Put32(&img, nameOffset);
    Put32(&img, dataOffset);
    Put32(&img, uint32_t(r.data.size()));
  }
  img.insert(img.end(), tail.begin(), tail.end());
  return img;
}

bool WriteSource(const std::string &path, const std::string &symbol, const std::vector<uint8_t> &img,
                 const std::vector<std::string> &inputs) {
  FILE *f = fopen(path.c_str(), "w");
  if (!f) return false;
  fprintf(f, "// Generated by rescomp from");
  for (const std::string &in : inputs) fprintf(f, " %s", in.c_str());
  fprintf(f, ".  Do not edit.\n");
  fprintf(f, "extern const unsigned char %s[];\nextern const long %sSize;\n", symbol.c_str(), symbol.c_str());
  fprintf(f, "alignas(8) const unsigned char %s[] = {", symbol.c_str());
  for (size_t i = 0; i < img.size(); i++) fprintf(f, "%s0x%02x,", i % 16 ? "" : "\n  ", img[i]);
  fprintf(f, "\n};\nconst long %sSize = %zu;\n", symbol.c_str(), img.size());
  return fclose(f) == 0;
}

int Usage() {
  fprintf(stderr, "usage: rescomp -s symbol -o out.cpp file.r...\n       rescomp -b out.bin file.r...\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  std::string symbol, source, blob;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if ((a == "-s" || a == "-o" || a == "-b") && i + 1 < argc) {
      (a == "-s" ? symbol : a == "-o" ? source : blob) = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      inputs.push_back(a);
    }
  }
  if (source.empty() == blob.empty() || (!source.empty() && symbol.empty())) return Usage();
  std::vector<Resource> res;
  std::string error;
  for (const std::string &in : inputs) {
    if (!CompileFile(in, &res, &error)) {
      fprintf(stderr, "rescomp: %s\n", error.c_str());
      return 1;
    }
  }
  for (size_t i = 0; i < res.size(); i++)
    for (size_t j = i + 1; j < res.size(); j++)
      if (res[i].type == res[j].type && res[i].id == res[j].id) {
        fprintf(stderr, "rescomp: %s: resource id %d defined again (first at %s)\n", res[j].where.c_str(),
                res[j].id, res[i].where.c_str());
        return 1;
      }
  std::vector<uint8_t> img = BuildImage(res);
  if (!source.empty() && !WriteSource(source, symbol, img, inputs)) {
    fprintf(stderr, "rescomp: cannot write %s\n", source.c_str());
    return 1;
  }
  if (!blob.empty()) {
    FILE *f = fopen(blob.c_str(), "wb");
    if (!f || fwrite(img.data(), 1, img.size(), f) != img.size() || fclose(f) != 0) {
      fprintf(stderr, "rescomp: cannot write %s\n", blob.c_str());
      return 1;
    }
  }
  return 0;
}
