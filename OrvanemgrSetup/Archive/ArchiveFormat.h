#pragma once

#include <cstdint>

// The setup package's archive of the client's installed tree: one zlib stream holding
//
//   header:  8 bytes kArchiveMagic, u64 file count, u64 total file bytes
//   records: u8 kind, u32 mode, u32 path length, path (UTF-8, relative, '/'-separated),
//            for a file then u64 size and the bytes
//   end:     u8 kEnd
//
// Numbers are little-endian. A folder's record comes before the records inside it. Only
// folders and regular files are carried: no links, no devices.
namespace setuparchive {

inline constexpr char kArchiveMagic[8] = {'O', 'R', 'V', 'P', 'K', 'G', '0', '1'};

enum RecordKind : std::uint8_t { kEnd = 0, kFolder = 1, kFile = 2 };

inline constexpr std::uint32_t kMaxPathLength = 4096;
inline constexpr std::uint32_t kMaxNameLength = 255;

}  // namespace setuparchive
