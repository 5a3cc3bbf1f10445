#pragma once

namespace plat::media {

// Selects the backend for the process before the first player is made.
void ChooseBackend();

// Whether an audio output device exists now.
bool AudioDevicePresent();

}  // namespace plat::media
