#pragma once

#include <string>

// The write lock of a ring, shared by every writer in any process: a robust process-shared
// mutex in a file of its own in the user's runtime folder (mode 0600, ours only, never
// through a link). An owner that died leaves it abandoned; the next Lock takes it (the ring
// stays sound: a writer moves the write index only after its record is whole). The lock
// counts its handles; the last one to leave removes the files, as the last handle of a
// Win32 object does (a process killed holding one keeps them until the runtime folder is
// cleared). One thread uses a lock object at a time.
namespace XLOGGER {

struct SharedLock;

class CRingLock {
 public:
  enum class Outcome { kObtained, kAbandoned, kTimeout, kFailed };

  CRingLock() = default;
  ~CRingLock();
  CRingLock(const CRingLock&) = delete;
  CRingLock& operator=(const CRingLock&) = delete;

  // Creates the lock or opens the existing one: 0 or an errno (ETIMEDOUT when its creator
  // never finished setting it up within 2 s). *created is true when this call made it;
  // the caller then owns it and must Unlock once the ring's header is set.
  int Attach(const std::string& path, bool* created);
  // Leaves the lock: true when this was the last handle anywhere, in which case the lock's
  // file is gone and the caller removes the ring's.
  bool Detach();
  // Waits at most ms (real time: the wait is a futex).
  Outcome Lock(unsigned ms);
  void Unlock();

 private:
  int CreateNew(int fd);
  int OpenExisting(int fd);
  void Unmap();

  SharedLock* shared_ = nullptr;
  std::string name_;
};

}  // namespace XLOGGER
