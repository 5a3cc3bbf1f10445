/*
 * Opens a file one path component at a time, each relative to the descriptor of the folder above,
 * so a folder swapped for a link on the way makes the open fail.
 */
#include "Scan/SafeOpen.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>

namespace periph {

plat::UniqueFd OpenOnVolume(const FileLocation& location) {
  plat::UniqueFd dir(::open(location.mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& folder : location.folders) {
    if (!dir.Valid()) return dir;
    dir = plat::UniqueFd(::openat(dir.Get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (!dir.Valid()) return dir;
  // O_NONBLOCK keeps a FIFO put in the file's place from blocking the open.
  plat::UniqueFd file(::openat(dir.Get(), location.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (file.Valid() && (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))) {
    file.Reset();
    // Set after Reset, since closing could overwrite errno.
    errno = EINVAL;
  }
  // Once the file is known to be regular, O_NONBLOCK is cleared for the reads that follow.
  if (file.Valid()) ::fcntl(file.Get(), F_SETFL, 0);
  return file;
}

bool HasHiddenAttribute(int fd) {
  __u32 attributes = 0;
  return ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0 && (attributes & ATTR_HIDDEN) != 0;
}

}  // namespace periph
