#pragma once

#include <array>
#include <string>

#include "plat/WinTypes.h"

namespace plat::detail {

// The user's data-protection key: 32 random bytes in ConfigDir()/protect.key. The file is
// published whole (written under a temporary name, then linked into place, which fails if
// another process got there first), so a reader never sees half a key and two processes
// making it at once end up with one. The bytes are wiped when the object goes.
class ProtectionKey {
 public:
  static constexpr std::size_t kBytes = 32;

  ProtectionKey() = default;
  ~ProtectionKey();
  ProtectionKey(const ProtectionKey&) = delete;
  ProtectionKey& operator=(const ProtectionKey&) = delete;

  // ERROR_SUCCESS; ERROR_FILE_NOT_FOUND when there is no key and create is false;
  // ERROR_ACCESS_DENIED for a key file that is not a private regular file of ours with
  // exactly kBytes bytes; other codes when the file cannot be read or written.
  DWORD Load(bool create);
  const unsigned char* Bytes() const { return bytes_.data(); }

 private:
  DWORD Read(const std::string& path);

  std::array<unsigned char, kBytes> bytes_{};
};

}  // namespace plat::detail
