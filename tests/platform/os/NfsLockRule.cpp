// Preloaded into a child process: flock as NFS grants it, where flock is done with the
// server's byte-range locks. An exclusive lock needs a descriptor open for writing (a
// folder can never be one); anything else fails with EBADF.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

extern "C" __attribute__((visibility("default"))) int flock(int fd, int operation) {
  using Flock = int (*)(int, int);
  static const Flock real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
  if ((operation & LOCK_EX) != 0 && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return real(fd, operation);
}
