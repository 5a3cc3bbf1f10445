/*
 * Writes one block of log text to the end of the live file and starts the roll-over by size.
 */
#include "Log/LogFile.h"

#include "plat/File.h"

namespace mgrlog {

void AppendBlock(const FileTarget& target, std::string& text) {
  // Added before the swap, so the line break is swapped too.
  text += "\r\n";
  SwapNibbles(text);
  plat::File file;
  if (file.Open(target.path, plat::FileAccess::ReadWrite, plat::FileDisposition::OpenAlways) != plat::ERROR_SUCCESS) {
    return;
  }
  file.Seek(0, plat::SeekOrigin::End);
  file.Write(text.data(), text.size());
  plat::INT64 size = 0;
  const bool sized = file.Size(&size) == plat::ERROR_SUCCESS;
  // Closed first, because the roller moves or removes this file.
  file.Close();
  if (sized && static_cast<std::uint64_t>(size) > target.maxBytes && target.roll) {
    target.roll(target.path, target.fileCount);
  }
}

}  // namespace mgrlog
