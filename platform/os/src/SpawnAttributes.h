#pragma once

#include <spawn.h>
#include <string>

namespace plat::detail {

// posix_spawn's attributes and file actions for a child: no blocked signals, the default
// SIGPIPE, and optionally another working folder.
class SpawnAttributes {
 public:
  explicit SpawnAttributes(const std::string& workingDir);
  ~SpawnAttributes();
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  const posix_spawnattr_t* Attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  // The child's standard input becomes fd.
  void SetStandardInput(int fd) { ::posix_spawn_file_actions_adddup2(&actions_, fd, 0); }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace plat::detail
