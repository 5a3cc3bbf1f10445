/*
 * Pulls gzip output from a CGzipString reading the source and pushes it into a PendingFile until a
 * chunk comes back empty. The returns of 0 inside the loop skip Commit, so the PendingFile
 * destructor removes the partial output and the target stays as it was.
 */
#include "toolsHelp/GZipFile.h"

#include "http/gzip/GzipString.h"
#include "plat/File.h"
#include "text/CodePage.h"
#include "toolsHelp/PendingFile.h"

CGZipFile::CGZipFile(const std::wstring& source, const std::wstring& target) : source_(source), target_(target) {}

int CGZipFile::ZipFile(int flag) {
  if (flag == 0) return 0;
  plat::File source;
  PendingFile target;
  if (source.Open(source_, plat::FileAccess::Read, plat::FileDisposition::OpenExisting) != plat::ERROR_SUCCESS ||
      !target.Open(WideToUtf8(target_))) {
    return 0;
  }
  CGzipString gzip(&source, target_);
  unsigned char chunk[5120];
  for (;;) {
    unsigned consumed = 0, produced = 0;
    if (gzip.GetNextChunk(chunk, sizeof chunk, &consumed, &produced) != 1) return 0;
    if (produced == 0) break;
    if (!target.Write(chunk, produced)) return 0;
  }
  return target.Commit() ? 1 : 0;
}
