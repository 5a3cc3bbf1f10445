/*
 * Holds at most one read-only view of a regular, non-empty file and unmaps it on destruction.
 */
#include "toolsHelp/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/UniqueFd.h"

MappedFile::~MappedFile() {
  if (view_ != nullptr) ::munmap(view_, size_);
}

bool MappedFile::Open(const std::string& path) {
  // A second Open would overwrite the address and size that the destructor needs for munmap, so it
  // is refused.
  if (view_ != nullptr) return false;
  const plat::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return false;
  struct stat info {};
  // mmap fails for a length of 0, so empty files stop here.
  if (::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    void* view = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd.Get(), 0);
    if (view != MAP_FAILED) {
      view_ = view;
      size_ = static_cast<std::size_t>(info.st_size);
    }
  }
  return view_ != nullptr;  // the mapping outlives the descriptor
}
