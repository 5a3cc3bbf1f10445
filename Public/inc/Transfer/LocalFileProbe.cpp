/*
 * Answers whether a local file can be read and whether somebody is writing it. ProbeLocalFile
 * opens the path and, for a regular file, asks in order of cost: a lock query, then a read lease,
 * and only when no lease can be had a walk through /proc. That walk goes from processes to their
 * descriptors, compares device and inode, and reads the access mode of a match. ErrorOf turns
 * errno into the header's numbers and passes other values through unchanged.
 */
#include "Transfer/LocalFileProbe.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plat/Text.h"

namespace {

int ErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return LOCAL_FILE_MISSING;
    case EACCES:
    case EPERM:
      return LOCAL_FILE_DENIED;
    case ENAMETOOLONG:
      return LOCAL_FILE_PATH_TOO_LONG;
    default:
      return error;
  }
}

// Picks the process and descriptor entries out of /proc listings, passing over names such as "."
// and "self".
bool IsNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

// The scan looks names up one component at a time under folders it holds open: it runs
// for every file uploaded, over every descriptor of the user's processes.

// The access mode of an open descriptor from its fdinfo "flags:" line (octal); name is
// "PID/fdinfo/N" under /proc.
bool OpenForWriting(int procDir, const std::string& name) {
  const int fd = openat(procDir, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[256];
  const ssize_t length = read(fd, text, sizeof text - 1);
  close(fd);
  if (length <= 0) return false;
  text[length] = '\0';
  const char* flags = std::strstr(text, "flags:");
  // The text after "flags:" is octal: 0100002 masked with O_ACCMODE leaves 2 (O_RDWR), a writer,
  // while 0100000 leaves 0 (O_RDONLY).
  return flags != nullptr && (std::strtol(flags + 6, nullptr, 8) & O_ACCMODE) != O_RDONLY;
}

bool ProcessWrites(int procDir, const std::string& pid, bool self, unsigned long long dev, unsigned long long ino,
                   int skipFd) {
  const int fdDir = openat(procDir, (pid + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdDir < 0) return false;
  DIR* fds = fdopendir(fdDir);
  if (fds == nullptr) {
    close(fdDir);
    return false;
  }
  bool writes = false;
  while (!writes) {
    const dirent* entry = readdir(fds);
    if (entry == nullptr) break;
    // Descriptor numbers mean something only within their process, so skipFd is compared for this
    // process alone.
    if (!IsNumber(entry->d_name) || (self && std::atoi(entry->d_name) == skipFd)) continue;
    struct stat target {};
    // Follows the link in the fd folder, so target describes the open file itself and matches even
    // if its path was renamed.
    if (fstatat(fdDir, entry->d_name, &target, 0) != 0) continue;
    if (target.st_dev != dev || target.st_ino != ino) continue;
    writes = OpenForWriting(procDir, pid + "/fdinfo/" + entry->d_name);
  }
  // Closes fdDir too, which the stream took over at fdopendir.
  closedir(fds);
  return writes;
}

// A write lock of another open file description over any byte of the file.
bool WriteLocked(int fd) {
  // The zeroed struct matters: open file description lock calls require l_pid to be 0.
  struct flock probe {};
  // A read lock conflicts only with write locks, so other readers do not show up. Length 0 reaches
  // to the end of the file however far it grows.
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
}

// The lease's answer; the scan only where no lease can be taken.
bool HasWriter(int fd, const struct stat& info) {
  const int lease = HasWriterByLease(fd);
  return lease < 0 ? HasLocalWriter(info.st_dev, info.st_ino, fd) : lease == 1;
}

}  // namespace

int HasWriterByLease(int fd) {
  // Has to come before the lease, which could otherwise be broken while the default signal is
  // still in force.
  if (fcntl(fd, F_SETSIG, SIGURG) != 0) return -1;
  if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0) return errno == EAGAIN ? 1 : -1;
  fcntl(fd, F_SETLEASE, F_UNLCK);
  return 0;
}

// Uses >= because PATH_MAX counts the terminating zero: 4,095 bytes still fit, 4,096 do not.
bool PathTooLong(const std::wstring& path) { return plat::ToUtf8(path).size() >= PATH_MAX; }

int CheckLocalPath(const std::wstring& path) {
  struct stat info {};
  if (stat(plat::ToUtf8(path).c_str(), &info) == 0) return LOCAL_FILE_OK;
  return ErrorOf(errno);
}

bool HasLocalWriter(unsigned long long dev, unsigned long long ino, int skipFd) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  const int procDir = dirfd(proc);
  const uid_t user = geteuid();
  const std::string self = std::to_string(getpid());
  bool writes = false;
  while (!writes) {
    const dirent* entry = readdir(proc);
    if (entry == nullptr) break;
    if (!IsNumber(entry->d_name)) continue;
    const std::string pid = entry->d_name;
    struct stat owner {};
    // A process that ended since the listing fails here and is passed over, as are those of other
    // users.
    if (fstatat(procDir, entry->d_name, &owner, 0) != 0 || owner.st_uid != user) continue;
    writes = ProcessWrites(procDir, pid, pid == self, dev, ino, skipFd);
  }
  closedir(proc);
  return writes;
}

int ProbeLocalFile(const std::wstring& path) {
  const int fd = open(plat::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrorOf(errno);
  int result = LOCAL_FILE_OK;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    result = ErrorOf(errno);
  } else if (S_ISREG(info.st_mode) && (WriteLocked(fd) || HasWriter(fd, info))) {
    result = LOCAL_FILE_IN_USE;
  }
  close(fd);
  return result;
}
