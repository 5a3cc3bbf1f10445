/*
 * Appends finished blocks to the live log file and starts the roll-over when it grows too large.
 */
#include "server/src/log/LogFile.h"

#include "plat/File.h"
#include "server/src/log/LogRoll.h"

void SwapNibbles(std::string& bytes) {
  for (char& c : bytes) {
    auto b = static_cast<unsigned char>(c);
    c = static_cast<char>(static_cast<unsigned char>(b << 4 | b >> 4));
  }
}

std::string LogSlotPath(const std::string& path, int slot) { return path + "." + std::to_string(slot); }

void AppendLogBlock(const LogTarget& target, std::string& block, bool encode) {
  block += "\r\n";
  if (encode) SwapNibbles(block);
  plat::File file;
  if (file.Open(target.path, plat::FileAccess::Write, plat::FileDisposition::OpenAlways) != plat::ERROR_SUCCESS) {
    return;
  }
  plat::INT64 size = 0;
  file.Seek(0, plat::SeekOrigin::End);
  file.Write(block.data(), block.size());
  // Taken after the write, so the size includes this block.
  bool sized = file.Size(&size) == plat::ERROR_SUCCESS;
  file.Close();
  // The file is closed before it is rolled. One of exactly maxBytes stays; one byte more rolls it.
  if (sized && static_cast<std::uint64_t>(size) > target.maxBytes) RollLogFile(target.path, target.fileCount);
}
