#include "Package/PackageRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Archive/ArchiveReader.h"
#include "Contract/InstallList.h"
#include "Contract/SetupContract.h"
#include "Package/ForeignFileCheck.h"
#include "Package/PackageLog.h"
#include "Package/StateReporter.h"
#include "Package/TreeInstaller.h"
#include "Resource/ResourceReader.h"
#include "Resource/SetupItems.h"
#include "Resource/WriteAll.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"

namespace {

constexpr wchar_t kCopying[] = L"正在复制文件：";
constexpr wchar_t kDone[] = L"文件复制完成";

std::string Failure(const char* step, int rc) { return std::string(step) + ": " + std::strerror(rc); }

// Reports a file only when the whole percent moved on, so the wizard sees at most a hundred
// states.
class ProgressStates {
 public:
  explicit ProgressStates(StateReporter& state) : state_(state) {}
  void operator()(const std::string& path, std::uint64_t done, std::uint64_t total) {
    const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
    if (percent == last_) return;
    last_ = percent;
    state_.Report(kCopying + plat::FromUtf8(path), static_cast<std::int64_t>(done),
                  static_cast<std::int64_t>(total), setupcontract::kStateProgress);
  }

 private:
  StateReporter& state_;
  std::uint64_t last_ = ~std::uint64_t{0};
};

// What an earlier installation in the folder left: its list, or, for one older than the
// list (it has the uninstall list and the client), none but the legacy mark.
struct Earlier {
  setupcontract::InstallList list;
  bool legacy = false;
};

Earlier ReadEarlier(int root) {
  Earlier earlier;
  plat::UniqueFd fd(::openat(root, setupcontract::kInstallList, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.Valid()) {
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd.Get(), buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    earlier.list = setupcontract::InstallList::Parse(text);
    return earlier;
  }
  struct stat st {};
  earlier.legacy = ::fstatat(root, setupcontract::kUninstallList, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                   ::fstatat(root, setupcontract::kClientProgram, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  return earlier;
}

// A folder just made, as the uninstaller finds it again: by a path without links (it
// follows none).
std::string Unlinked(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// mkdir -p of the install folder, noting every folder made on the way.
int MakeInstallFolder(const std::string& dir, std::set<std::string>* made) {
  std::string path;
  std::size_t start = 1;
  while (start <= dir.size()) {
    std::size_t slash = dir.find('/', start);
    if (slash == std::string::npos) slash = dir.size();
    if (slash > start) {
      path += "/" + dir.substr(start, slash - start);
      if (::mkdir(path.c_str(), 0755) == 0) made->insert(Unlinked(path));
      else if (errno != EEXIST) return errno;
    }
    start = slash + 1;
  }
  return 0;
}

// The list replaced whole: a new file beside it, renamed over it.
int WriteList(int root, const setupcontract::InstallList& list) {
  const std::string temp = std::string(".") + setupcontract::kInstallList + ".setup-" + std::to_string(::getpid());
  ::unlinkat(root, temp.c_str(), 0);
  plat::UniqueFd fd(::openat(root, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.Valid()) return errno;
  int rc = setupres::WriteAll(fd.Get(), list.Text());
  if (rc == 0 && ::close(fd.Release()) != 0) rc = errno;
  if (rc == 0 && ::renameat(root, temp.c_str(), root, setupcontract::kInstallList) != 0) rc = errno;
  if (rc != 0) ::unlinkat(root, temp.c_str(), 0);
  return rc;
}

}  // namespace

int RunPackage(const PackageArgs& args, const std::string& programFile, PackageLog& log, StateReporter& state) {
  setupres::ResourceReader reader;
  int rc = reader.Open(programFile);
  const setupres::ResourceEntry* files =
      rc == 0 ? reader.Find(setupres::kPackageFilesType, setupres::kPackageFilesNumber) : nullptr;
  if (files == nullptr) rc = rc != 0 ? rc : ENOENT;
  if (rc == 0) rc = reader.Verify(*files);
  if (rc != 0) {
    log.Line(Failure("the package's files cannot be read", rc));
    return rc;
  }
  std::set<std::string> made;
  if ((rc = MakeInstallFolder(args.dir, &made)) != 0) {
    log.Line(Failure(("cannot make the folder " + args.dir).c_str(), rc));
    return rc;
  }
  plat::UniqueFd root(::open(args.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.Valid()) return errno;
  const Earlier earlier = ReadEarlier(root.Get());
  const auto read = [&](setuparchive::IArchiveSink& sink) {
    std::uint64_t pos = 0;
    return setuparchive::ReadArchive([&](std::string* chunk) { return reader.ReadChunk(*files, &pos, chunk); }, sink);
  };
  ForeignFileCheck check(root.Get(), earlier.list, earlier.legacy);
  if ((rc = read(check)) != 0) {
    if (rc == EEXIST) log.Line("a file the client's installation did not write is in the way: " + check.Foreign());
    else log.Line(Failure("the package's files cannot be read", rc));
    return rc;
  }
  log.Line("installing into " + args.dir);
  TreeInstaller tree(root.Get(), ProgressStates(state));
  rc = read(tree);
  if (rc != 0) tree.Abandon();
  setupcontract::InstallList list = earlier.list;
  list.Merge(tree.Written());
  list.above.insert(made.begin(), made.end());
  if (const int listed = WriteList(root.Get(), list)) {
    log.Line(Failure("cannot write the list of installed files", listed));
    if (rc == 0) rc = listed;
  }
  if (rc != 0) {
    log.Line(Failure("unpacking failed", rc));
    return rc;
  }
  state.Report(kDone, 100, 100, setupcontract::kStateProgress);
  log.Line("all files installed");
  return 0;
}
