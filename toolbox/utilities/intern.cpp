// The porting kit's interning of length-prefixed string literals: one stable
// copy per distinct text, kept for the whole run.
#include "PortingKit.h"

#include <cstring>
#include <string>
#include <unordered_map>

ConstStr255Param PLstrIntern(const char *cString) {
  static std::unordered_map<std::string, unsigned char *> interned;
  std::string key(cString ? cString : "");
  if (key.size() > 255) key.resize(255);
  auto it = interned.find(key);
  if (it != interned.end()) return it->second;
  unsigned char *p = new unsigned char[key.size() + 2];
  p[0] = UInt8(key.size());
  memcpy(p + 1, key.data(), key.size());
  p[key.size() + 1] = 0;  // also readable as a C string from p + 1
  interned.emplace(key, p);
  return p;
}
