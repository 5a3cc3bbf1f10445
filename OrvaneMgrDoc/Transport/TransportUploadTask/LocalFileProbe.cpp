/*
 * Tells whether a local file exists, can be read and is free of local writers, as a LOCAL_FILE_
 * code or a plain errno. CheckLocalPath only looks the path up; ProbeLocalFile opens it and, for a
 * regular file, looks for a write lock and then for a descriptor open for writing. That second
 * search walks /proc and matches files by device and inode. The answer holds for the moment of the
 * call, as a writer can open the file right afterwards.
 */
#include "Transport/TransportUploadTask/LocalFileProbe.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "plat/Text.h"

namespace {

int ErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return LOCAL_FILE_MISSING;
    case EACCES:
    case EPERM: return LOCAL_FILE_DENIED;
    // Other errors go back as the raw errno, so callers must expect values outside the named
    // codes.
    default: return error;
  }
}

bool IsNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

// The access mode of an open descriptor from its fdinfo "flags:" line (octal).
bool OpenForWriting(const std::string& fdinfo) {
  std::ifstream in(fdinfo);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 6, "flags:") != 0) continue;
    // The value is octal: 0100001 has access mode 1, write only, and counts; 0100000 is read only.
    const long flags = std::strtol(line.c_str() + 6, nullptr, 8);
    return (flags & O_ACCMODE) != O_RDONLY;
  }
  return false;
}

bool ProcessWrites(const std::string& pid, unsigned long long dev, unsigned long long ino, int skipFd) {
  const std::string fdDir = "/proc/" + pid + "/fd";
  DIR* fds = opendir(fdDir.c_str());
  if (fds == nullptr) return false;
  const bool self = pid == std::to_string(getpid());
  bool writes = false;
  while (!writes) {
    const dirent* entry = readdir(fds);
    if (entry == nullptr) break;
    // skipFd is a number in this process only; the same number elsewhere is another descriptor.
    if (!IsNumber(entry->d_name) || (self && std::atoi(entry->d_name) == skipFd)) continue;
    struct stat target {};
    // Follows the link to the open file itself, so a file opened under another name still matches.
    // A descriptor closed meanwhile is passed over.
    if (stat((fdDir + "/" + entry->d_name).c_str(), &target) != 0) continue;
    if (target.st_dev != dev || target.st_ino != ino) continue;
    writes = OpenForWriting("/proc/" + pid + "/fdinfo/" + entry->d_name);
  }
  closedir(fds);
  return writes;
}

// A write lock of another open file description over any byte of the file.
bool WriteLocked(int fd) {
  struct flock probe {};
  // Asking about a read lock reports only write locks, since read locks do not conflict with each
  // other. Length 0 reaches to the end of the file.
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
}

}  // namespace

int CheckLocalPath(const std::wstring& path) {
  struct stat info {};
  if (stat(plat::ToUtf8(path).c_str(), &info) == 0) return LOCAL_FILE_OK;
  return ErrorOf(errno);
}

bool HasLocalWriter(unsigned long long dev, unsigned long long ino, int skipFd) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  const uid_t user = geteuid();
  bool writes = false;
  while (!writes) {
    const dirent* entry = readdir(proc);
    if (entry == nullptr) break;
    if (!IsNumber(entry->d_name)) continue;
    const std::string pid = entry->d_name;
    struct stat owner {};
    // Processes of other users are left out; a process that ended since the listing fails the stat
    // and is skipped.
    if (stat(("/proc/" + pid).c_str(), &owner) != 0 || owner.st_uid != user) continue;
    writes = ProcessWrites(pid, dev, ino, skipFd);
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
  } else if (S_ISREG(info.st_mode) && (WriteLocked(fd) || HasLocalWriter(info.st_dev, info.st_ino, fd))) {
    result = LOCAL_FILE_IN_USE;
  }
  close(fd);
  return result;
}
