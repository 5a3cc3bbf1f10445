#include "Package/PackageRun.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "Archive/ArchiveReader.h"
#include "Contract/SetupContract.h"
#include "Package/PackageLog.h"
#include "Package/StateReporter.h"
#include "Package/TreeInstaller.h"
#include "Resource/ResourceReader.h"
#include "Resource/SetupItems.h"
#include "plat/Folders.h"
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
  if ((rc = plat::MakeDirs(args.dir, 0755)) != 0) {
    log.Line(Failure(("cannot make the folder " + args.dir).c_str(), rc));
    return rc;
  }
  plat::UniqueFd root(::open(args.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.Valid()) return errno;
  log.Line("installing into " + args.dir);
  TreeInstaller tree(root.Get(), ProgressStates(state));
  std::uint64_t pos = 0;
  rc = setuparchive::ReadArchive([&](std::string* chunk) { return reader.ReadChunk(*files, &pos, chunk); }, tree);
  if (rc != 0) {
    tree.Abandon();
    log.Line(Failure("unpacking failed", rc));
    return rc;
  }
  state.Report(kDone, 100, 100, setupcontract::kStateProgress);
  log.Line("all files installed");
  return 0;
}
