#pragma once

#include <string>

// The ring's shared memory: a POSIX shared-memory object of the ring's size, mode 0600,
// created or opened under its name and mapped whole. An object another user owns is
// refused. Not thread-safe; one owner.
namespace XLOGGER {

class CMemBuffer {
 public:
  CMemBuffer() = default;
  virtual ~CMemBuffer();  // unmaps
  CMemBuffer(const CMemBuffer&) = delete;
  CMemBuffer& operator=(const CMemBuffer&) = delete;

  // 0, or the errno of the failing step (EBUSY when already mapped).
  int Create(const std::string& shmName);
  void Release();
  unsigned char* View() const { return view_; }

 private:
  unsigned char* view_ = nullptr;
};

}  // namespace XLOGGER
