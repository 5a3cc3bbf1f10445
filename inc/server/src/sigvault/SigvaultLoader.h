#pragma once

#include <string>

namespace plat {
class DynamicLibrary;
}

// Finds the functions of the certificate library libSigvault.so by name (their forms are in
// Sigvault/SigvaultApi.h). Constructing a loader loads the library from the program folder
// when it is not loaded yet; once loaded it stays until the process ends, so an address from
// GetProc stays valid for the whole run. A failed load is tried again by the next loader.
// Any thread; the loaders share one lock, taken alone.
class CSigvaultLoader {
 public:
  CSigvaultLoader();
  CSigvaultLoader(const CSigvaultLoader&) = delete;
  CSigvaultLoader& operator=(const CSigvaultLoader&) = delete;

  // True when the library is held (loaded now or before).
  bool Load();
  // The address of the exported function, or null without the library or without the name.
  void* GetProc(const char* name) const;

  // The file that later loads use; empty restores the default, libSigvault.so in the
  // program folder. Tests name a missing file to play a missing library. Libraries loaded
  // before stay loaded for loaders that hold them.
  static void SetLibraryPath(const std::string& absolutePath);
  static std::string LibraryPath();

 private:
  plat::DynamicLibrary* library_ = nullptr;
};
