#pragma once

#include <string>

#include "plat/Export.h"

namespace plat {

// Where a local folder stands for writing files into it.
enum class FolderPlace {
  kWritable,  // a folder this user may write in, or one not there yet that can be made:
              // the nearest folder above it that exists is one this user may write in
  kDenied,    // it exists, but this user may not write in it (or it is no folder)
  kGone,      // it is not there and cannot be made: a folder above it (a parent, a mount)
              // is gone, or only others may write where it would be
};

// The place of an absolute path (UTF-16 or UTF-8 wide text); a relative or empty path is
// kGone. Links are followed. Any thread.
ORVANE_EXPORT FolderPlace PlaceOfFolder(const std::wstring& folder);

}  // namespace plat
