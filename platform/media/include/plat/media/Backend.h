#pragma once

#include "plat/Export.h"

namespace plat::media {

// Whether a media backend can play: Qt Multimedia's ffmpeg backend is chosen unless
// QT_MEDIA_BACKEND names another, and a player made with it reports itself available.
// The answer of the first call is kept. GUI thread (a QApplication must exist).
ORVANE_EXPORT bool BackendAvailable();

// Whether an audio output device exists now (without one a song's clock does not run).
ORVANE_EXPORT bool AudioDeviceAvailable();

}  // namespace plat::media
