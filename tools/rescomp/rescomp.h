// The resource compiler's parts: tokens of a resource text, the encoder that
// turns one resource body into bytes by its type's template, and Mac Roman.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Token {
  enum Kind { kWord, kString, kQuoted, kOpen, kClose, kEnd } kind;
  std::string text;  // strings already in Mac Roman, without quotes
  int line;
};

// Splits a resource text into tokens; false with a message on a bad string.
bool Tokenize(const std::string &source, std::vector<Token> *tokens, std::string *error);

// Reads tokens from *pos and appends the body of a resource of `type` (four
// characters) to *out.  The body is everything between the braces.
bool EncodeResourceBody(const std::string &type, const std::vector<Token> &tokens, size_t *pos,
                        std::vector<uint8_t> *out, std::string *error);

// Mac Roman byte for a Unicode code point, -1 when it has none.
int MacRomanFromUnicode(unsigned codePoint);
