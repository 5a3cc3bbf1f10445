/*
 * Owns at most one dlopen handle and keeps the text of the last failure, which a later success or
 * an unload clears.
 */
#include "plat/DynamicLibrary.h"

#include <dlfcn.h>

namespace plat {

namespace {

std::string LoaderError(const char* fallback) {
  // dlerror hands out its message once and forgets it; callers clear it beforehand so that an
  // older failure is not reported.
  const char* text = ::dlerror();
  return text != nullptr ? std::string(text) : std::string(fallback);
}

}  // namespace

DynamicLibrary::~DynamicLibrary() { Unload(); }

bool DynamicLibrary::Load(const std::string& absolutePath) {
  Unload();
  // An embedded NUL would make c_str() name a shorter path than the one checked.
  if (absolutePath.empty() || absolutePath[0] != '/' || absolutePath.find('\0') != std::string::npos) {
    error_ = "not an absolute path: " + absolutePath;
    return false;
  }
  ::dlerror();
  handle_ = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  error_ = handle_ != nullptr ? std::string() : LoaderError("cannot load the library");
  return handle_ != nullptr;
}

void DynamicLibrary::Unload() {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
  error_.clear();
}

void* DynamicLibrary::Symbol(const char* name) {
  if (handle_ == nullptr) {
    error_ = "no library loaded";
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  error_ = address != nullptr ? std::string() : LoaderError("symbol not found");
  return address;
}

}  // namespace plat
