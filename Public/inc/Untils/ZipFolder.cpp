/*
 * Packs a folder tree into a new zip archive. ZipFolder checks the source, prepares the target's
 * folder and opens the archive; AddFolderToZip then walks the tree depth first, writing each
 * folder's entry before its contents. Files go through AddFile, which retries AddFileOnce. The
 * first entry that finally fails ends the walk, and false travels up through the recursion to
 * ZipFolder, which still closes the archive.
 */
#include "Untils/ZipFolder.h"

#include <fcntl.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "plat/Clock.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"

namespace {

constexpr int kZipAddAttempts = 10;
constexpr plat::DWORD kZipRetryMs = 500;
constexpr std::size_t kZipChunk = 64 * 1024;
// From this size on, the 32-bit size fields of a zip entry no longer suffice, as their highest
// value marks a zip64 entry.
constexpr std::uint64_t kZip64From = 0xffffffffu;
constexpr uLong kZipDirAttributes = (040755u << 16) | 0x10u;  // Unix mode and the DOS folder bit

// lstat does not follow links, so a symbolic link to a folder is refused as the root.
bool IsRealDir(const std::string& path) {
  struct stat info = {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

zip_fileinfo EntryInfo(std::time_t modified, uLong externalAttributes) {
  zip_fileinfo info = {};
  struct tm local = {};
  if (::localtime_r(&modified, &local)) {
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    // The month stays zero-based, as minizip expects it, while the year is given in full.
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  }
  info.external_fa = externalAttributes;
  return info;
}

bool AddDirEntry(zipFile zip, const std::string& name, const struct stat& info) {
  const zip_fileinfo entry = EntryInfo(info.st_mtime, kZipDirAttributes);
  // Method and level 0 store the entry without compression, as a folder has no content. The '/'
  // that the caller appends to the name marks it as a folder.
  if (zipOpenNewFileInZip64(zip, name.c_str(), &entry, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) != ZIP_OK)
    return false;
  return zipCloseFileInZip(zip) == ZIP_OK;
}

bool CopyIntoEntry(zipFile zip, int fd) {
  std::vector<char> buffer(kZipChunk);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) return true;
    // A read interrupted by a signal has delivered nothing, so it is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(got)) != ZIP_OK) return false;
  }
}

// One attempt: the file is opened without following a link in its place.
bool AddFileOnce(zipFile zip, const std::string& name, const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a pipe without a writer; the S_ISREG test then turns
  // the pipe away.
  const plat::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat info = {};
  // fstat examines the opened file, so type, size and time belong to what is read even if the path
  // is replaced meanwhile.
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The permission bits go into the upper 16 bits, where Unix unzip tools look for them.
  const zip_fileinfo entry = EntryInfo(info.st_mtime, static_cast<uLong>(info.st_mode & 07777) << 16);
  const int zip64 = static_cast<std::uint64_t>(info.st_size) >= kZip64From ? 1 : 0;
  if (zipOpenNewFileInZip64(zip, name.c_str(), &entry, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK)
    return false;
  const bool copied = CopyIntoEntry(zip, fd.Get());
  // The close stands first in the condition so that it also runs after a failed copy.
  return zipCloseFileInZip(zip) == ZIP_OK && copied;
}

bool AddFile(zipFile zip, const std::string& name, const std::string& path) {
  for (int attempt = 1;; ++attempt) {
    if (AddFileOnce(zip, name, path)) return true;
    // Tested before the sleep, so the last failure returns at once: ten attempts have nine pauses,
    // 4.5 seconds in all.
    if (attempt == kZipAddAttempts) return false;
    plat::ProcessClock().Sleep(kZipRetryMs);
  }
}

std::vector<plat::DirEntry> SortedEntries(const std::string& dir, bool& ok) {
  std::vector<plat::DirEntry> entries;
  ok = plat::ListDir(dir, &entries) == plat::ERROR_SUCCESS;
  // Sorting by name makes the entry order independent of the order in which the file system lists
  // them.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

// Adds the entries below dir; names are the paths with the root's length cut off.
bool AddFolderToZip(zipFile zip, const std::string& dir, std::size_t rootLength) {
  bool listed = false;
  const std::vector<plat::DirEntry> entries = SortedEntries(dir, listed);
  if (!listed) return false;
  for (const plat::DirEntry& entry : entries) {
    // dir must end in '/'. With root "/x/src/" (7 characters), "/x/src/a/b" is stored as "a/b".
    const std::string path = dir + entry.name;
    const std::string name = path.substr(rootLength);
    // An entry that is neither folder nor file is left out without failing the archive.
    if (entry.kind == plat::EntryKind::Dir) {
      struct stat info = {};
      if (::lstat(path.c_str(), &info) != 0 || !AddDirEntry(zip, name + "/", info) ||
          !AddFolderToZip(zip, path + "/", rootLength))
        return false;
    } else if (entry.kind == plat::EntryKind::File && !AddFile(zip, name, path)) {
      return false;
    }
  }
  return true;
}

void CreatePathFolders(const std::string& archive) {
  const std::size_t slash = archive.rfind('/');
  // The result is not checked: if the folder is still missing, opening the archive fails. An
  // archive directly under the root needs no folder.
  if (slash != std::string::npos && slash > 0) plat::MakeDirs(archive.substr(0, slash));
}

}  // namespace

bool ZipFolder(const std::wstring& archive, const std::wstring& folder) {
  std::string root = plat::ToUtf8(folder);
  // Checked before anything is created, so a bad source leaves no folder or archive behind.
  if (root.empty() || !IsRealDir(root)) return false;
  const std::string target = plat::ToUtf8(archive);
  CreatePathFolders(target);
  if (root.back() != '/') root += '/';
  zipFile zip = zipOpen64(target.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  const bool added = AddFolderToZip(zip, root, root.size());
  // Runs even when adding failed, since it releases the handle; it also writes the archive's
  // directory, so its own failure makes the result false.
  const bool closed = zipClose(zip, nullptr) == ZIP_OK;
  return added && closed;
}
