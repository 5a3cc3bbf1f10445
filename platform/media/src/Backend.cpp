/*
 * Answers both questions through the media module, which the first call loads; without it both
 * answers are false.
 */
#include "plat/media/Backend.h"

#include "MediaModule.h"

namespace plat::media {

bool BackendAvailable() {
  MediaBackend* backend = LoadedBackend();
  return backend != nullptr && backend->Available();
}

bool AudioDeviceAvailable() {
  MediaBackend* backend = LoadedBackend();
  return backend != nullptr && backend->AudioDeviceAvailable();
}

}  // namespace plat::media
