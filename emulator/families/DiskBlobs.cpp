#include "families/DiskBlobs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "core/AtomicFile.h"
#include "families/PortalTools.h"
#include "plat/Folders.h"

namespace emu::disk {

std::string DiskBlobs::Md5(std::string_view bytes) { return portal::Md5Hex(bytes); }

std::string DiskBlobs::PathOf(const std::string& digest) const { return dir_ + "/" + digest; }

namespace {

bool Holds(const std::string& path, std::int64_t size) {
  struct stat held {};
  return ::stat(path.c_str(), &held) == 0 && held.st_size == static_cast<off_t>(size);
}

// A second name for the file beside path, renamed over path, so a reader sees no body or
// the whole one.
int LinkInto(const std::string& from, const std::string& path) {
  static std::atomic<unsigned> links{0};
  const std::string temp = path + ".link-" + std::to_string(::getpid()) + "-" + std::to_string(links++);
  if (::link(from.c_str(), temp.c_str()) != 0) return errno;
  const int rc = ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (rc) ::unlink(temp.c_str());
  return rc;
}

}  // namespace

// A body held already is not written again: its name is its digest. The folder is made on
// first use and again after a state reset emptied the blobs.
int DiskBlobs::Put(std::string_view bytes, std::string* digest) {
  *digest = Md5(bytes);
  const std::string path = PathOf(*digest);
  if (Holds(path, static_cast<std::int64_t>(bytes.size()))) return 0;
  int rc = WriteFileAtomically(path, bytes, 0600, FileSync::Cached);
  if (rc == ENOENT && plat::MakeDirs(dir_, 0700) == 0) rc = WriteFileAtomically(path, bytes, 0600, FileSync::Cached);
  return rc;
}

int DiskBlobs::Adopt(const BodyOnDisk& body) {
  if (!IsDigest(body.md5)) return EINVAL;
  const std::string path = PathOf(body.md5);
  if (Holds(path, body.size)) return 0;
  int rc = LinkInto(body.path, path);
  if (rc == ENOENT && plat::MakeDirs(dir_, 0700) == 0) rc = LinkInto(body.path, path);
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

std::shared_ptr<const FileSource> DiskBlobs::Open(const std::string& digest) const {
  return IsDigest(digest) ? FileSource::Open(PathOf(digest)) : nullptr;
}

}  // namespace emu::disk
