#pragma once

#include <string>

// The ring's shared memory: a file of the ring's size in the user's runtime folder, mode
// 0600, created or opened (never through a link) and mapped whole. A file that is not ours
// is refused. Not thread-safe; one owner.
namespace XLOGGER {

class CMemBuffer {
 public:
  CMemBuffer() = default;
  virtual ~CMemBuffer();  // unmaps
  CMemBuffer(const CMemBuffer&) = delete;
  CMemBuffer& operator=(const CMemBuffer&) = delete;

  // 0, or the errno of the failing step (EBUSY when already mapped).
  int Create(const std::string& path);
  void Release();
  unsigned char* View() const { return view_; }

 private:
  unsigned char* view_ = nullptr;
};

}  // namespace XLOGGER
