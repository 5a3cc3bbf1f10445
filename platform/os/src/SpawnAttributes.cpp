/*
 * Sets up the posix_spawn structures in the constructor and frees them in the destructor, so the
 * object must outlive the spawn call.
 */
#include "SpawnAttributes.h"

#include <csignal>

namespace plat::detail {

SpawnAttributes::SpawnAttributes(const std::string& workingDir) {
  ::posix_spawnattr_init(&attributes_);
  ::posix_spawn_file_actions_init(&actions_);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so SIGPIPE has to be reset by name.
  sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigmask(&attributes_, &none);
  ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
  ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (!workingDir.empty()) ::posix_spawn_file_actions_addchdir_np(&actions_, workingDir.c_str());
}

SpawnAttributes::~SpawnAttributes() {
  ::posix_spawn_file_actions_destroy(&actions_);
  ::posix_spawnattr_destroy(&attributes_);
}

}  // namespace plat::detail
