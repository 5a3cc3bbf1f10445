/*
 * Unpacks one item into a newly created file and removes that file again if copying, setting the
 * mode or closing fails.
 */
#include "Resource/ExtractFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "plat/UniqueFd.h"

namespace setupres {

int ExtractToNewFile(const ResourceReader& reader, const ResourceEntry& entry, const std::string& path) {
  plat::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // Returns before the unlink below, so a file that already held the name stays untouched.
  if (!fd.Valid()) return errno;
  int rc = reader.CopyTo(entry, fd.Get());
  // The mask drops set-id bits and write access for group and others: 0666 becomes 0644.
  if (rc == 0 && ::fchmod(fd.Get(), entry.mode & 0755) != 0) rc = errno;
  if (rc == 0 && ::close(fd.Release()) != 0) rc = errno;
  if (rc != 0) ::unlink(path.c_str());
  return rc;
}

}  // namespace setupres
