#pragma once

#include <string>
#include <vector>

// Starts the checked package, which is the installer program itself, directly (no shell):
// the program is the package file, made executable for its owner alone, with the given
// arguments after it. GUI thread.
class IInstallerLauncher {
 public:
  // True when the program started.
  virtual bool Launch(const std::wstring& program, const std::vector<std::wstring>& arguments) = 0;

 protected:
  ~IInstallerLauncher() = default;
};

// posix_spawn through plat::Spawn; the child is not waited for (the client ends next).
class CSpawnInstallerLauncher final : public IInstallerLauncher {
 public:
  bool Launch(const std::wstring& program, const std::vector<std::wstring>& arguments) override;
};
