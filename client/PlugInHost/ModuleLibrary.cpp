/*
 * Opens a module's shared library and looks up its factory function. create_ doubles as the loaded
 * flag, so Create returns null until a Load has succeeded.
 */
#include "PlugInHost/ModuleLibrary.h"

#include "plat/Folders.h"

bool ModuleLibrary::Load(const std::string& folder, const char* name) {
  if (IsLoaded()) {
    error_ = "already loaded";
    return false;
  }
  if (!lib_.Load(plat::JoinPath(folder, std::string("lib") + name + ".so"))) {
    error_ = lib_.Error();
    return false;
  }
  create_ = reinterpret_cast<CreateObjectFn>(lib_.Symbol(kCreateObjectName));
  if (create_ == nullptr) {
    // Read before the unload, so the text is that of the failed lookup.
    error_ = lib_.Error();
    lib_.Unload();
    return false;
  }
  error_.clear();
  return true;
}

IModule* ModuleLibrary::Create(int type, const void* first, const void* second) const {
  IModule* module = nullptr;
  if (create_ == nullptr || create_(type, &module, first, second) == 0) return nullptr;
  return module;
}
