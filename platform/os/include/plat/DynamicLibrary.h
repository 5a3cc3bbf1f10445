#pragma once

#include <string>

#include "plat/Export.h"

namespace plat {

// A shared library loaded by absolute path (RTLD_NOW | RTLD_LOCAL: every symbol is bound at
// load, and none joins the global scope), unloaded on destruction. Pointers obtained from it
// are valid until then. A relative path is refused, so the search path never decides which
// file runs.
class ORVANE_EXPORT DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Unloads what was loaded before. False when the path is not absolute or the loader
  // refused the file; Error() then says why.
  bool Load(const std::string& absolutePath);
  bool IsLoaded() const { return handle_ != nullptr; }
  void Unload();

  // The address of an exported symbol, or nullptr (Error() says why).
  void* Symbol(const char* name);
  // The loader's text for the last failure of this object; empty after a success.
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace plat
