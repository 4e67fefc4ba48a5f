// The in-memory resource file image: written by tools/rescomp, read by the
// Resource Manager.
#pragma once
#include <cstddef>
#include <cstdint>

// All integers are little-endian.
//   header: 'C' 'V' 'R' 'F', version (u32), entry count (u32)
//   entries, sorted by type then id, each:
//     type (u32), id (i16), attributes (u16), name offset (u32, 0 = no name;
//     else a length byte and the Mac Roman name), data offset (u32), data size (u32)
//   then the names and the data; offsets count from the start of the image.
// Resource data is laid out as the Toolbox records that read it (Cursor,
// ColorTable, ...) in host byte order; see the type table in tools/rescomp.

namespace resfile {
constexpr uint8_t kMagic[4] = {'C', 'V', 'R', 'F'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 12;
constexpr size_t kEntrySize = 20;
}  // namespace resfile
