/*
 * Maps the ring's file into memory, shared with other processes that map the same file.
 */
#include "XLogger/CMemBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "XLogger/RingLayout.h"
#include "plat/UniqueFd.h"

namespace XLOGGER {

CMemBuffer::~CMemBuffer() { Release(); }

int CMemBuffer::Create(const std::string& path) {
  if (view_ != nullptr) return EBUSY;
  plat::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.Valid()) return errno;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return errno;
  // The 0600 above applies only to a new file, so an existing one is checked for owner and for
  // group or other access.
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return EACCES;
  // Touching mapped pages beyond the file's end would raise SIGBUS.
  if (static_cast<std::size_t>(st.st_size) < kRingBytes && ::ftruncate(fd.Get(), kRingBytes) != 0) return errno;
  void* view = ::mmap(nullptr, kRingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
  if (view == MAP_FAILED) return errno;
  // The mapping outlives fd, which closes on return.
  view_ = static_cast<unsigned char*>(view);
  return 0;
}

void CMemBuffer::Release() {
  if (view_ != nullptr) ::munmap(view_, kRingBytes);
  view_ = nullptr;
}

}  // namespace XLOGGER
