/*
 * Turns log bytes, read raw or inflated by zlib, back into text by swapping nibbles again: 0xA4
 * becomes 0x4A, 'J'.
 */
#include "LogTestSupport.h"

#include <zlib.h>

#include <array>

#include "Log/LogFile.h"
#include "support/TempHome.h"

std::string UnswappedFile(const std::string& path) {
  std::string bytes = support::ReadFile(path);
  mgrlog::SwapNibbles(bytes);
  return bytes;
}

std::string UnswappedArchive(const std::string& path) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) return {};
  std::string bytes;
  std::array<char, 4096> chunk;
  // Signed, since gzread returns -1 on error, which ends the loop just as 0 does at the end.
  int got = 0;
  while ((got = gzread(in, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) bytes.append(chunk.data(), got);
  gzclose(in);
  mgrlog::SwapNibbles(bytes);
  return bytes;
}
