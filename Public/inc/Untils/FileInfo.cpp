/*
 * Wraps the POSIX file calls behind wide paths, converting each path to UTF-8 just before the
 * call. MakeOneDir is the single-level step under CreateFileDir, CreateDirRecursive and
 * CreateTempSubDir, which differ in how they treat a folder that already exists. Nothing is
 * cached, so each answer reflects the file system at the time of the call.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "Untils/Untils.h"
#include "plat/Clock.h"
#include "plat/FileSystem.h"
#include "plat/Format.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"

namespace Untils {

namespace {

// False for an existing folder too, since mkdir then fails; callers that accept one must check for
// it themselves.
bool MakeOneDir(const std::wstring& path) { return ::mkdir(plat::ToUtf8(path).c_str(), 0755) == 0; }

std::wstring TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. Trailing slashes go, since CreateTempSubDir adds its own.
  std::string dir = tmp && *tmp ? tmp : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return plat::FromUtf8(dir);
}

}  // namespace

int CreateFileDir(const std::wstring& path) {
  const std::wstring dir = GetFileDir(path);
  if (!dir.empty() && plat::DirExists(dir)) return 0;
  return !dir.empty() && MakeOneDir(dir) ? 0 : -1;
}

int CreateDirRecursive(const std::wstring& path) {
  if (path.empty()) return 0;
  if (MakeOneDir(path)) return 1;
  const std::size_t slash = path.rfind(L'/');
  if (slash == std::wstring::npos || slash == 0) return 0;  // no parent, or the root
  // The parent must be newly made for the walk to go on. For "/a/b/c" with only "/a" present, the
  // first try fails, "/a/b" is made, and the second try makes "c".
  if (CreateDirRecursive(path.substr(0, slash)) == 0) return 0;
  return MakeOneDir(path) ? 1 : 0;
}

int GetFileAttributeData(const std::wstring& path, FileAttributeData& data) {
  data = FileAttributeData();
  struct stat info = {};
  if (::stat(plat::ToUtf8(path).c_str(), &info) != 0) return 0;
  data.isDirectory = S_ISDIR(info.st_mode);
  data.isReadOnly = (info.st_mode & S_IWUSR) == 0;
  data.creationTime = info.st_ctime;
  data.lastAccessTime = info.st_atime;
  data.lastWriteTime = info.st_mtime;
  data.size = static_cast<std::uint64_t>(info.st_size);
  return 1;
}

std::uint64_t GetFileSize(const std::wstring& path) {
  FileAttributeData data;
  return GetFileAttributeData(path, data) ? data.size : 0;
}

bool DeleteFolder(const std::wstring& path) {
  std::wstring target = path;
  // With a trailing '/', a symbolic link would resolve to the folder it points to instead of being
  // removed itself.
  if (target.size() > 1 && target.back() == L'/') target.pop_back();
  return plat::RemoveTree(target) == plat::ERROR_SUCCESS;
}

std::wstring CreateTempSubDir(const std::wstring& name) {
  const std::wstring dir = TempDir() + L"/" + name + L"/";
  // The result is ignored because an existing folder also makes mkdir fail.
  MakeOneDir(dir);
  return dir;
}

std::wstring AppendTimeStamp(const std::wstring& folder, const std::wstring& suffix) {
  const plat::SYSTEMTIME now = plat::ProcessClock().LocalTime();
  // The stamp resolves to seconds: two calls within one second with the same arguments give the
  // same path.
  return CreateTempSubDir(folder) +
         plat::Format(L"%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                      now.wSecond) +
         L"_" + suffix;
}

std::wstring GetFileModifyTime(const std::wstring& path) {
  const plat::UniqueFd fd(::open(plat::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info = {};
  struct tm utc = {};
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !::gmtime_r(&info.st_mtime, &utc)) return {};
  return plat::Format(L"%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                      utc.tm_min, utc.tm_sec);
}

}  // namespace Untils
