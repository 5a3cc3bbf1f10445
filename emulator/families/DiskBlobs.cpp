#include "families/DiskBlobs.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/AtomicFile.h"
#include "families/PortalTools.h"
#include "plat/Folders.h"

namespace emu::disk {

std::string DiskBlobs::Md5(std::string_view bytes) { return portal::Md5Hex(bytes); }

std::string DiskBlobs::PathOf(const std::string& digest) const { return dir_ + "/" + digest; }

// A body held already is not written again: its name is its digest.
int DiskBlobs::Put(std::string_view bytes, std::string* digest) {
  *digest = Md5(bytes);
  const std::string path = PathOf(*digest);
  struct stat held {};
  if (::stat(path.c_str(), &held) == 0 && held.st_size == static_cast<off_t>(bytes.size())) return 0;
  int rc = WriteFileAtomically(path, bytes, 0600, FileSync::Cached);
  // The folder is made on first use and again after a state reset emptied the blobs.
  if (rc == ENOENT && plat::MakeDirs(dir_, 0700) == 0) rc = WriteFileAtomically(path, bytes, 0600, FileSync::Cached);
  return rc;
}

bool DiskBlobs::IsDigest(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

bool DiskBlobs::Get(const std::string& digest, std::string* bytes) const {
  return IsDigest(digest) && ReadWholeFile(PathOf(digest), bytes);
}

}  // namespace emu::disk
