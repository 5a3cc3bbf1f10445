/*
 * Accepts an entry owned by root or self that group and others cannot write.
 */
#include "plat/NobodyElseControls.h"

#include <sys/stat.h>

namespace plat {

bool NobodyElseControls(uid_t owner, mode_t mode, uid_t self) {
  if (owner != 0 && owner != self) return false;
  // Linux shows symbolic links with mode 0777, so their write bits tell nothing.
  return S_ISLNK(mode) || (mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace plat
