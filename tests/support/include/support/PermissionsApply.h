#pragma once

#include <cstdint>

namespace support {

// File permissions hold for the calling thread while the scope lives, also when the tests
// run as root (CI does): the thread gives up its capabilities to pass over them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) and takes them back at the end.
// Capabilities are the thread's own: other threads keep theirs, so the code under test must
// touch the file system on the calling thread.
class PermissionsApply {
 public:
  PermissionsApply();
  ~PermissionsApply();
  PermissionsApply(const PermissionsApply&) = delete;
  PermissionsApply& operator=(const PermissionsApply&) = delete;

  // False when the thread could pass over permissions still (GTEST_SKIP then).
  bool Holds() const { return holds_; }

 private:
  bool holds_ = false;
  bool dropped_ = false;
  std::uint32_t effective_[2] = {0, 0};
};

}  // namespace support
