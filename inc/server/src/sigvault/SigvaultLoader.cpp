/*
 * Loads libraries by path and looks up their functions for any number of loader objects. A
 * process-wide table owns one library per path, and each loader keeps a plain pointer into it,
 * which stays valid because entries are not removed. One lock guards both the table and the
 * configured path.
 */
#include "server/src/sigvault/SigvaultLoader.h"

#include <map>
#include <memory>
#include <mutex>

#include "plat/DynamicLibrary.h"
#include "plat/Folders.h"

namespace {

// Every library loaded in this process by path, never unloaded.
struct Libraries {
  std::mutex lock;
  std::string path;
  std::map<std::string, std::unique_ptr<plat::DynamicLibrary>> loaded;
};

Libraries& All() {
  static Libraries* all = new Libraries;  // outlives every thread that still looks up
  return *all;
}

std::string DefaultPath() { return plat::JoinPath(plat::ProgramDir(), "libSigvault.so"); }

// The caller holds the lock.
plat::DynamicLibrary* LoadLocked(Libraries& all, const std::string& path) {
  auto found = all.loaded.find(path);
  if (found != all.loaded.end()) return found->second.get();
  auto library = std::make_unique<plat::DynamicLibrary>();
  // A library enters the table only after loading, so a failure leaves no entry and the next call
  // tries the file again.
  if (!library->Load(path)) return nullptr;
  return all.loaded.emplace(path, std::move(library)).first->second.get();
}

}  // namespace

CSigvaultLoader::CSigvaultLoader() { Load(); }

bool CSigvaultLoader::Load() {
  Libraries& all = All();
  std::lock_guard<std::mutex> guard(all.lock);
  // The path counts only while this loader holds no library; a later SetLibraryPath does not
  // switch one that does.
  if (library_ == nullptr) library_ = LoadLocked(all, all.path.empty() ? DefaultPath() : all.path);
  return library_ != nullptr;
}

void* CSigvaultLoader::GetProc(const char* name) const {
  if (library_ == nullptr || name == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(All().lock);
  return library_->Symbol(name);
}

void CSigvaultLoader::SetLibraryPath(const std::string& absolutePath) {
  std::lock_guard<std::mutex> guard(All().lock);
  All().path = absolutePath;
}

std::string CSigvaultLoader::LibraryPath() {
  std::lock_guard<std::mutex> guard(All().lock);
  return All().path.empty() ? DefaultPath() : All().path;
}
