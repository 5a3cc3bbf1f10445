#pragma once

namespace plat::media {

// Selects the backend for the process before the first player is made.
void ChooseBackend();

}  // namespace plat::media
