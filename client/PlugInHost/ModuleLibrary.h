#pragma once

#include <string>

#include "PlugInContract/CreateObject.h"
#include "plat/DynamicLibrary.h"

// One module library: loaded by absolute path, with its CreateObject found. Stays loaded
// for the object's lifetime. UI thread only.
class ModuleLibrary {
 public:
  // Loads folder/lib<name>.so; a library without CreateObject counts as not loaded. False
  // (Error() says why) on failure; refused when already loaded.
  bool Load(const std::string& folder, const char* name);
  bool IsLoaded() const { return create_ != nullptr; }
  // CreateObject(type, &module, first, second): the module, or null when it refused.
  IModule* Create(int type, const void* first, const void* second) const;
  const std::string& Error() const { return error_; }

 private:
  plat::DynamicLibrary lib_;
  CreateObjectFn create_ = nullptr;
  std::string error_;
};
