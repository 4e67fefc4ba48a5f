// The porting kit's interning of length-prefixed string literals: one stable
// copy per distinct text, kept for the whole run.
#include "PortingKit.h"

#include <string>
#include <unordered_map>

ConstStr255Param PLstrIntern(const char *cString) {
  // Never destroyed: interned strings stay valid while statics are torn down.
  // Map nodes do not move, so the stored strings keep their addresses.
  static auto *interned = new std::unordered_map<std::string, std::string>();
  std::string key(cString ? cString : "");
  if (key.size() > 255) key.resize(255);
  auto it = interned->find(key);
  if (it == interned->end()) {
    // Length byte, text, and a NUL so p + 1 also reads as a C string.
    std::string p = std::string(1, char(key.size())) + key;
    it = interned->emplace(key, p).first;
  }
  return reinterpret_cast<ConstStr255Param>(it->second.c_str());
}
