/*
 * Answers questions about paths and removes, renames, reads and lists them with direct system
 * calls. Wide overloads convert to UTF-8 and call the narrow ones, so the behaviour lives in one
 * place. Failed system calls go through SetLastErrno, while ReadWholeFile passes on the codes of
 * File. Existence and size follow links; listed kinds and the exact-name test look at the entry
 * itself.
 */
#include "plat/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FolderNames.h"
#include "plat/File.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Text.h"

namespace plat {

namespace {

// rc must come straight from a system call, since errno is read here and a call in between could
// overwrite it.
DWORD Result(int rc) {
  if (rc == 0) return ERROR_SUCCESS;
  return SetLastErrno(errno);
}

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Dir;
  if (S_ISLNK(mode)) return EntryKind::Symlink;
  return EntryKind::Other;
}

EntryKind KindAt(DIR* dir, const dirent* entry) {
  if (entry->d_type == DT_REG) return EntryKind::File;
  if (entry->d_type == DT_DIR) return EntryKind::Dir;
  if (entry->d_type == DT_LNK) return EntryKind::Symlink;
  // Some file systems leave d_type unknown; the entry itself is then examined, and one that
  // vanished meanwhile counts as Other.
  struct stat st{};
  if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
  return KindOf(st.st_mode);
}

bool IsDots(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::wstring& path) { return FileExists(ToUtf8(path)); }
bool DirExists(const std::wstring& path) { return DirExists(ToUtf8(path)); }

DWORD GetFileSize64(const std::string& path, UINT64* size) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return SetLastErrno(errno);
  *size = static_cast<UINT64>(st.st_size);
  return ERROR_SUCCESS;
}

DWORD GetFileSize64(const std::wstring& path, UINT64* size) {
  return GetFileSize64(ToUtf8(path), size);
}

DWORD RemoveFile(const std::string& path) { return Result(::unlink(path.c_str())); }
DWORD RemoveFile(const std::wstring& path) { return RemoveFile(ToUtf8(path)); }

DWORD MoveFileReplace(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

DWORD MoveFileReplace(const std::wstring& from, const std::wstring& to) {
  return MoveFileReplace(ToUtf8(from), ToUtf8(to));
}

DWORD ReadWholeFile(const std::string& path, std::string* bytes) {
  File file;
  DWORD rc = file.Open(path, FileAccess::Read, FileDisposition::OpenExisting);
  INT64 size = 0;
  if (rc == ERROR_SUCCESS) rc = file.Size(&size);
  if (rc != ERROR_SUCCESS) return rc;
  // The size is only a first measure: bytes added later are not read, and the second resize drops
  // the tail if the file shrank.
  bytes->resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  rc = file.Read(bytes->data(), bytes->size(), &done);
  bytes->resize(done);
  return rc;
}

DWORD ListDir(const std::string& path, std::vector<DirEntry>* entries) {
  entries->clear();
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return SetLastErrno(errno);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsDots(entry->d_name)) entries->push_back({entry->d_name, KindAt(dir, entry)});
  }
  ::closedir(dir);
  return ERROR_SUCCESS;
}

std::string FindNoCase(const std::string& dir, const std::string& name) {
  std::string exact = JoinPath(dir, name);
  struct stat st{};
  // lstat lets a link with a missing target count as the exact name.
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  const std::string match = fs_detail::MatchNoCase(dir, name);
  // Without a match the caller gets the path as asked, usable for creating it; asking for
  // Config.ini where only config.ini exists gives config.ini.
  return match.empty() ? exact : JoinPath(dir, match);
}

}  // namespace plat
