#pragma once

#include <array>
#include <cstdint>
#include <string>

// Resources appended to a program file, the setup's counterpart of a Windows program's
// resource section. The file is the program as the linker made it, then the items' bytes,
// then an index and a fixed-size trailer:
//
//   [program][item 1]...[item n][index][trailer]
//   index entry: u32 type length, type (UTF-8), u32 number, u32 mode, u64 offset, u64 size,
//                32 bytes SHA-256 of the item
//   trailer:     8 bytes kResourceMagic, u64 index offset, u64 index size,
//                32 bytes SHA-256 of the index
//
// Numbers are little-endian; offsets count from the start of the file. The loader maps the
// program by its headers only, so the appended bytes never reach memory.
namespace setupres {

inline constexpr char kResourceMagic[8] = {'O', 'R', 'V', 'R', 'E', 'S', '0', '1'};
inline constexpr std::size_t kTrailerSize = 8 + 8 + 8 + 32;
// More than any setup carries; a larger index is a damaged file.
inline constexpr std::uint64_t kMaxIndexSize = 1 << 20;

using Digest = std::array<std::uint8_t, 32>;

struct ResourceEntry {
  std::string type;
  std::uint32_t number = 0;
  std::uint32_t mode = 0644;  // the file mode an unpacked copy gets
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  Digest sha256{};
};

}  // namespace setupres
