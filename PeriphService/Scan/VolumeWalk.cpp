/*
 * Builds the record tree of a volume by recursing through open directory descriptors. Run makes
 * the root and calls Walk, which sends each entry to AddFolder or AddFile; AddFolder calls Walk
 * again for folders that Enterable admits. The sequence counter, the totals and the set of seen
 * folders are shared by the whole walk and not reset by Run.
 */
#include "Scan/VolumeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>

#include <atomic>

#include "Scan/SafeOpen.h"
#include "Scan/VolumePaths.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"

namespace periph {

namespace {

constexpr unsigned kStatMask = STATX_TYPE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;

// A name the records can hold as it is (wide text made from UTF-8 and back).
bool RecordableName(const char* name) {
  const std::string_view text(name);
  // A name altered by the round trip could not be turned back into the bytes needed to open the
  // entry later.
  return plat::ToUtf8(plat::FromUtf8(text)) == text;
}

}  // namespace

VolumeWalk::VolumeWalk(tagDeviceInfo& device, Filter filter, std::function<bool()> keepGoing)
    : device_(device), filter_(filter), keepGoing_(std::move(keepGoing)) {}

tagDeviceFolder* VolumeWalk::Run() {
  auto* root = new tagDeviceFolder;
  root->strPath = RootFolderPath(device_);
  root->pDevice = &device_;
  plat::UniqueFd fd(::open(plat::ToUtf8(device_.strRootPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  struct statfs fs {};
  if (fd.Valid() && ::fstat(fd.Get(), &st) == 0 && ::fstatfs(fd.Get(), &fs) == 0) {
    rootDevice_ = st.st_dev;
    seen_.insert({st.st_dev, st.st_ino});
    fat_ = fs.f_type == MSDOS_SUPER_MAGIC;
    // Ownership of the descriptor passes to Walk, which closes it.
    Walk(fd.Release(), *root, 0);
  }
  return root;
}

void VolumeWalk::Walk(int fd, tagDeviceFolder& folder, int depth) {
  DIR* dir = ::fdopendir(fd);
  // fdopendir takes the descriptor over only on success, so on failure it is closed by hand.
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  // One record is reused for file after file and replaced only when a file is accepted, which
  // saves an allocation per rejected file.
  auto spare = std::make_unique<tagDeviceFile>();
  while (keepGoing_()) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const char* name = entry->d_name;
    if (name[0] == '.' || !RecordableName(name)) continue;  // ".", "..", hidden; or no text
    struct statx st {};
    // Links are not followed, so a link shows up as neither a folder nor a regular file and falls
    // through both branches below.
    if (::statx(::dirfd(dir), name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatMask, &st) != 0) continue;
    if (S_ISDIR(st.stx_mode)) {
      AddFolder(::dirfd(dir), name, folder, depth);
    } else if (S_ISREG(st.stx_mode)) {
      AddFile(::dirfd(dir), name, st, folder, spare);
    }
  }
  ::closedir(dir);
}

void VolumeWalk::AddFolder(int parentFd, const char* name, tagDeviceFolder& parent, int depth) {
  plat::UniqueFd fd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fat_ && fd.Valid() && HasHiddenAttribute(fd.Get())) return;
  ++totals_.folders;
  auto* sub = new tagDeviceFolder;
  sub->strPath = parent.strPath + L"/" + plat::FromUtf8(name);
  sub->pParent = &parent;
  sub->pDevice = &device_;
  // Numbered before its content, so a folder's number is lower than those inside it. A folder
  // removed below has used its number up: if it was 5, the next record still gets 6.
  sub->llSeq = ++seq_;
  parent.vecSubFolders.push_back(sub);
  // Enterable comes last because it marks the folder as seen.
  if (fd.Valid() && depth < kMaxDepth && Enterable(fd.Get())) Walk(fd.Release(), *sub, depth + 1);
  // Checked after the walk below, so pruning works upwards: if a holds only an empty b, b goes
  // first and then a. The entry is still the last in the list, as deeper levels add only to their
  // own folders.
  if (sub->vecFiles.empty() && sub->vecSubFolders.empty()) {
    parent.vecSubFolders.pop_back();
    delete sub;
  }
}

void VolumeWalk::AddFile(int parentFd, const char* name, const struct statx& st, tagDeviceFolder& folder,
                         std::unique_ptr<tagDeviceFile>& spare) {
  if (fat_) {
    const plat::UniqueFd fd(::openat(parentFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Valid() && HasHiddenAttribute(fd.Get())) return;
  }
  ++totals_.files;
  *spare = tagDeviceFile{};
  spare->strName = plat::FromUtf8(name);
  spare->llSize = static_cast<std::int64_t>(st.stx_size);
  // Not every file system reports a creation time; the modification time then stands in.
  spare->tmCreate = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
  spare->tmLastWrite = st.stx_mtime.tv_sec;
  spare->tmLastAccess = st.stx_atime.tv_sec;
  spare->pFolder = &folder;
  // Without a filter nothing is accepted, though the files are still counted. The filter sees the
  // record before it has a sequence number.
  if (filter_ == nullptr || !filter_(spare.get())) return;
  spare->llSeq = ++seq_;
  ++totals_.matched;
  // Atomic, so that another thread can read the count atomically while the walk runs.
  std::atomic_ref<std::int32_t>(device_.nMatchCount).fetch_add(1);
  folder.vecFiles.push_back(spare.release());
  spare = std::make_unique<tagDeviceFile>();
}

bool VolumeWalk::Enterable(int fd) {
  struct stat st {};
  // insert reports false for a folder already in the set, which breaks cycles. The file system is
  // compared first, so foreign folders are never added.
  return ::fstat(fd, &st) == 0 && st.st_dev == rootDevice_ && seen_.insert({st.st_dev, st.st_ino}).second;
}

}  // namespace periph
