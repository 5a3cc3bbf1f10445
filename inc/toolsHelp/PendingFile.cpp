/*
 * Writes to a temporary file that either replaces the target on Commit or is deleted by the
 * destructor. A non-empty temp_ means that a file was created, and committed_ that it has been
 * renamed away.
 */
#include "toolsHelp/PendingFile.h"

#include <unistd.h>

#include <atomic>

#include "plat/FileSystem.h"

namespace {

std::string TempNameBeside(const std::string& target) {
  // The process id separates processes and the atomic counter separates threads and objects within
  // one.
  static std::atomic<unsigned> counter{0};
  return target + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
}

}  // namespace

PendingFile::~PendingFile() {
  if (committed_ || temp_.empty()) return;
  file_.Close();
  plat::RemoveFile(temp_);
}

bool PendingFile::Open(const std::string& target) {
  if (!temp_.empty()) return false;
  target_ = target;
  temp_ = TempNameBeside(target);
  if (file_.Open(temp_, plat::FileAccess::Write, plat::FileDisposition::CreateNew, plat::FileShare::Exclusive) ==
      plat::ERROR_SUCCESS) {
    return true;
  }
  // Clearing the name allows another Open and keeps the destructor from deleting a file this
  // object did not create.
  temp_.clear();
  return false;
}

bool PendingFile::Write(const void* data, std::size_t size) { return file_.Write(data, size) == plat::ERROR_SUCCESS; }

bool PendingFile::Commit() {
  if (temp_.empty() || committed_) return false;
  file_.Close();
  committed_ = plat::MoveFileReplace(temp_, target_) == plat::ERROR_SUCCESS;
  return committed_;
}
