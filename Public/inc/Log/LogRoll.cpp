/*
 * Moves a full live log into numbered archives, either compressed or by a plain rename. A
 * compressed archive is read back and compared in size before the live file is removed, so a
 * failed attempt leaves the log in place.
 */
#include "Log/LogRoll.h"

#include <zlib.h>

#include <array>

#include "plat/FileSystem.h"
#include "plat/Text.h"

namespace mgrlog {

int TakeArchiveSlot(const std::string& path, int fileCount) {
  // The live file counts too: fileCount 5 leaves the slots 1 to 4.
  for (int n = 1; n < fileCount; ++n) {
    if (!plat::FileExists(ArchivePath(path, n))) return n;
  }
  plat::RemoveFile(ArchivePath(path, 1));
  // Ascending order moves each archive into the slot just emptied: .1 is dropped, .2 becomes .1,
  // up to .4 becoming .3, and 4 is free.
  for (int n = 2; n < fileCount; ++n) plat::MoveFileReplace(ArchivePath(path, n), ArchivePath(path, n - 1));
  return fileCount - 1;
}

std::string ArchivePath(const std::string& path, int n) { return path + "." + std::to_string(n); }

bool ArchiveHolds(const std::string& path, std::uint64_t size) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  std::array<char, 16384> chunk;
  std::uint64_t total = 0;
  int got = 0;
  while ((got = gzread(in, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) total += static_cast<unsigned>(got);
  int error = Z_OK;
  // Must be asked before gzclose, which frees the stream.
  gzerror(in, &error);
  // zlib passes plain files through unchanged, so a mere copy would match in size.
  const bool direct = gzdirect(in) != 0;  // not gzip at all
  gzclose(in);
  return got == 0 && error == Z_OK && !direct && total == size;
}

void RollOver(const std::string& path, int fileCount, Archiver archive) {
  plat::UINT64 size = 0;
  if (plat::GetFileSize64(path, &size) != plat::ERROR_SUCCESS) return;
  const std::string part = path + ".gz-part";
  archive(plat::FromUtf8(path), plat::FromUtf8(part));
  if (!ArchiveHolds(part, size)) {
    plat::RemoveFile(part);
    return;
  }
  // Taken only after the check, so a failed compression costs no old archive.
  const std::string target = ArchivePath(path, TakeArchiveSlot(path, fileCount));
  if (plat::MoveFileReplace(part, target) != plat::ERROR_SUCCESS) {
    plat::RemoveFile(part);
    return;
  }
  plat::RemoveFile(path);
}

void RollOverByRename(const std::string& path, int fileCount) {
  if (!plat::FileExists(path)) return;
  plat::MoveFileReplace(path, ArchivePath(path, TakeArchiveSlot(path, fileCount)));
}

}  // namespace mgrlog
