// The setup package's archive as the package unpacks it into the install folder. The folder
// holds links someone planted (to a folder outside, to a file outside, to itself); nothing
// may be written through them or anywhere outside the folder, no temporary file may stay,
// nothing may get set-id bits or write rights for others, and an archive read to its end
// leaves exactly the files and folders it holds.
//
// Input: a byte of options, then the archive. Option 1: the rest is the inflated stream,
// compressed here (so that mutations reach the records); else the rest is the compressed
// stream as it stands. Options 2, 4 and 8 choose the size of the chunks the reader is given.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "Archive/ArchiveReader.h"
#include "FuzzTemp.h"
#include "Package/TreeInstaller.h"
#include "plat/UniqueFd.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kPlain = 1;
constexpr std::size_t kChunkSizes[] = {1, 3, 64, 1000, 4096, 65536, 1 << 20, 17};
constexpr char kSentinel[] = "outside, untouched";

std::string Deflate(std::string_view plain) {
  uLongf size = compressBound(plain.size());
  std::string out(size, '\0');
  if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size()) !=
      Z_OK)
    std::abort();
  out.resize(size);
  return out;
}

fs::path Base() { return fuzztemp::Folder("setup_archive"); }
fs::path Root() { return Base() / "root"; }
fs::path Outside() { return Base() / "outside"; }

// A fresh install folder with the planted links, and the folder outside with its one file.
void Prepare() {
  fs::remove_all(Root());
  fs::remove_all(Outside());
  fs::create_directories(Root());
  fs::create_directories(Outside());
  fuzztemp::Write((Outside() / "target").string(), kSentinel);
  fs::create_directory_symlink("../outside", Root() / "out");
  fs::create_symlink("../outside/target", Root() / "outfile");
  fs::create_symlink("loop", Root() / "loop");
}

// What the archive told the installer, and what it made of it: the content of each file
// whose record ended well, the folders made.
class Recorder final : public setuparchive::IArchiveSink {
 public:
  explicit Recorder(TreeInstaller& tree) : tree_(tree) {}

  int Totals(std::uint64_t count, std::uint64_t bytes) override { return tree_.Totals(count, bytes); }
  int Folder(const std::string& path, std::uint32_t mode) override {
    const int rc = tree_.Folder(path, mode);
    if (rc == 0) folders.insert(path);
    return rc;
  }
  int BeginFile(const std::string& path, std::uint32_t mode, std::uint64_t size) override {
    path_ = path;
    content_.clear();
    return tree_.BeginFile(path, mode, size);
  }
  int FileData(std::string_view bytes) override {
    content_ += bytes;
    return tree_.FileData(bytes);
  }
  int EndFile() override {
    const int rc = tree_.EndFile();
    if (rc == 0) files[path_] = content_;
    return rc;
  }

  std::map<std::string, std::string> files;
  std::set<std::string> folders;

 private:
  TreeInstaller& tree_;
  std::string path_;
  std::string content_;
};

void CheckOutside() {
  for (const fs::directory_entry& entry : fs::directory_iterator(Base())) {
    const std::string name = entry.path().filename().string();
    if (name != "root" && name != "outside") std::abort();
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(Outside()))
    if (entry.path().filename() != "target") std::abort();
  if (!fs::is_regular_file(fs::symlink_status(Outside() / "target")) ||
      fuzztemp::Read((Outside() / "target").string()) != kSentinel)
    std::abort();
}

bool IsTemporaryName(const std::string& name) {
  static const std::string kTail = ".setup-" + std::to_string(::getpid());
  return name.size() > kTail.size() && name.front() == '.' && name.ends_with(kTail);
}

// Below the install folder: folders, regular files and the planted links as they were; no
// temporary file the archive did not name; no set-id bits and no write right for others.
void CheckInside(const Recorder& recorder) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root())) {
    const std::string name = entry.path().filename().string();
    if (IsTemporaryName(name) && recorder.files.count(entry.path().lexically_relative(Root()).string()) == 0)
      std::abort();
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) std::abort();
    if (S_ISLNK(info.st_mode)) {
      if (entry.path().parent_path() != Root()) std::abort();
      const fs::path target = fs::read_symlink(entry.path());
      if (!((name == "out" && target == "../outside") || (name == "outfile" && target == "../outside/target") ||
            (name == "loop" && target == "loop")))
        std::abort();
      continue;
    }
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) std::abort();
    if ((info.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IWGRP | S_IWOTH)) != 0) std::abort();
  }
}

// An archive read to its end left each of its files and folders.
void CheckTree(const Recorder& recorder) {
  for (const std::string& folder : recorder.folders)
    if (!fs::is_directory(fs::symlink_status(Root() / folder))) std::abort();
  for (const auto& [path, content] : recorder.files) {
    const fs::path file = Root() / path;
    if (!fs::is_regular_file(fs::symlink_status(file)) || fuzztemp::Read(file.string()) != content) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::Folder("setup_archive");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t options = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string stream = (options & kPlain) ? Deflate(rest) : std::string(rest);
  const std::size_t chunkSize = kChunkSizes[(options >> 1) & 7];

  Prepare();
  const plat::UniqueFd root(::open(Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.Valid()) std::abort();
  TreeInstaller tree(root.Get(), nullptr);
  Recorder recorder(tree);
  std::size_t pos = 0;
  const int rc = setuparchive::ReadArchive(
      [&](std::string* chunk) {
        *chunk = stream.substr(std::min(pos, stream.size()), chunkSize);
        pos += chunk->size();
        return 0;
      },
      recorder);
  tree.Abandon();
  CheckOutside();
  CheckInside(recorder);
  if (rc == 0) CheckTree(recorder);
  return 0;
}
