#include "MediaModule.h"

#include "plat/DynamicLibrary.h"
#include "plat/Folders.h"

namespace plat::media {

namespace {

MediaBackend* Load(plat::DynamicLibrary& library) {
  if (!library.Load(plat::JoinPath(plat::ProgramDir(), "libplat_media_qt.so"))) return nullptr;
  auto entry = reinterpret_cast<MediaBackend* (*)()>(library.Symbol(kMediaBackendEntry));
  return entry != nullptr ? entry() : nullptr;
}

}  // namespace

MediaBackend* LoadedBackend() {
  // Never unloaded (players and Qt Multimedia's own state may live until the process
  // ends), and held here so that it stays reachable.
  static plat::DynamicLibrary* const library = new plat::DynamicLibrary;
  static MediaBackend* const backend = Load(*library);
  return backend;
}

}  // namespace plat::media
