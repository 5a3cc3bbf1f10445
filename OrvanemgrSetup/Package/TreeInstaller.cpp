#include "Package/TreeInstaller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Resource/WriteAll.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

int TreeInstaller::OpenFolder(const std::string& path, bool create, plat::UniqueFd* fd, bool* made) {
  plat::UniqueFd current(::fcntl(root_, F_DUPFD_CLOEXEC, 0));
  if (!current.Valid()) return errno;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const bool madeHere = create && ::mkdirat(current.Get(), part.c_str(), 0755) == 0;
    if (create && !madeHere && errno != EEXIST) return errno;
    if (madeHere) written_.folders.insert(path.substr(0, slash));
    if (made != nullptr) *made = madeHere;
    plat::UniqueFd next(::openat(current.Get(), part.c_str(), kFolderFlags));
    if (!next.Valid()) return errno;
    current = std::move(next);
    start = slash == std::string::npos ? path.size() : slash + 1;
  }
  *fd = std::move(current);
  return 0;
}

int TreeInstaller::Totals(std::uint64_t, std::uint64_t bytes) {
  total_ = bytes;
  return 0;
}

int TreeInstaller::Folder(const std::string& path, std::uint32_t mode) {
  plat::UniqueFd fd;
  bool made = false;
  if (int rc = OpenFolder(path, true, &fd, &made)) return rc;
  return !made || ::fchmod(fd.Get(), (mode & 0755) | 0700) == 0 ? 0 : errno;
}

int TreeInstaller::BeginFile(const std::string& path, std::uint32_t mode, std::uint64_t) {
  Abandon();
  if (int rc = OpenFolder(ParentOf(path), true, &folder_)) return rc;
  path_ = path;
  name_ = NameOf(path);
  mode_ = (mode & 0755) | 0600;
  temp_ = "." + name_ + ".setup-" + std::to_string(::getpid());
  // A leftover of an interrupted run under that name goes first.
  ::unlinkat(folder_.Get(), temp_.c_str(), 0);
  file_.Reset(::openat(folder_.Get(), temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file_.Valid()) {
    temp_.clear();
    return errno;
  }
  return 0;
}

int TreeInstaller::FileData(std::string_view bytes) {
  const int rc = setupres::WriteAll(file_.Get(), bytes);
  if (rc == 0) done_ += bytes.size();
  return rc;
}

int TreeInstaller::EndFile() {
  if (::fchmod(file_.Get(), mode_) != 0) return errno;
  if (::close(file_.Release()) != 0) return errno;
  if (::renameat(folder_.Get(), temp_.c_str(), folder_.Get(), name_.c_str()) != 0) return errno;
  temp_.clear();
  folder_.Reset();
  written_.files.insert(path_);
  if (progress_) progress_(path_, done_, total_);
  return 0;
}

void TreeInstaller::Abandon() {
  file_.Reset();
  if (folder_.Valid() && !temp_.empty()) ::unlinkat(folder_.Get(), temp_.c_str(), 0);
  temp_.clear();
  folder_.Reset();
}
