/*
 * Streams a file through zlib in 5120-byte pieces, so memory use does not grow with the log.
 */
#include "server/src/log/LogArchive.h"

#include <zlib.h>

#include "plat/File.h"

namespace {

bool CopyInto(plat::File& in, gzFile out) {
  char buffer[5120];
  for (;;) {
    std::size_t done = 0;
    if (in.Read(buffer, sizeof buffer, &done) != plat::ERROR_SUCCESS) return false;
    if (done == 0) return true;
    if (gzwrite(out, buffer, static_cast<unsigned>(done)) != static_cast<int>(done)) return false;
  }
}

}  // namespace

bool GzipFileInto(const std::string& source, const std::string& target) {
  plat::File in;
  if (in.Open(source, plat::FileAccess::Read, plat::FileDisposition::OpenExisting) != plat::ERROR_SUCCESS) {
    return false;
  }
  gzFile out = gzopen(target.c_str(), "wbe");
  if (out == nullptr) return false;
  bool copied = CopyInto(in, out);
  // gzclose writes out what zlib still buffers, so its result counts too. It stands first so that
  // the handle is closed even after a failed copy.
  return gzclose(out) == Z_OK && copied;
}
