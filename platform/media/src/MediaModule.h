#pragma once

#include "MediaBackend.h"

namespace plat::media {

// The backend of the media module beside the program (libplat_media_qt.so), loaded by the
// first call and kept for the life of the process; nullptr when the module cannot be
// loaded (then every later call answers nullptr at once). GUI thread only.
MediaBackend* LoadedBackend();

}  // namespace plat::media
