#include "Transfer/TempFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "plat/File.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Text.h"

namespace {

constexpr mode_t kPrivateMode = 0700;

std::string TempRoot() {
  const char* dir = std::getenv("TMPDIR");
  std::string root = dir && *dir ? dir : "/tmp";
  if (root.back() != '/') root += '/';
  return root;
}

// A folder of this user that only this user may enter; a looser one of this user is
// tightened.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 0777) == kPrivateMode) return true;
  return chmod(path.c_str(), kPrivateMode) == 0;
}

// folder made when missing and private to this user; false when it cannot be.
bool MakePrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), kPrivateMode) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(folder);
}

}  // namespace

std::wstring PrivateTempFolder() {
  for (const std::string& folder : {TempRoot() + "OrvaneMgr-" + std::to_string(geteuid()),
                                    plat::JoinPath(plat::DataDir(), "tmp")}) {
    if (MakePrivateFolder(folder)) return plat::FromUtf8(folder + "/");
  }
  return {};
}

std::wstring UniqueTempName(const std::wstring& folder, const plat::SYSTEMTIME& now, const std::wstring& suffix) {
  static std::atomic<unsigned> counter{0};
  return folder +
         plat::Format(L"%04d%02d%02d%02d%02d%02d_%d_%u_", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                      now.wSecond, static_cast<int>(getpid()), ++counter) +
         suffix;
}

FileStamp StampOf(const std::wstring& path) {
  struct stat st {};
  if (stat(plat::ToUtf8(path).c_str(), &st) != 0) return {};
  return {true, static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

OpenCheck TryOpenExclusive(const std::wstring& path) {
  plat::File file;
  const plat::DWORD result =
      file.Open(path, plat::FileAccess::Read, plat::FileDisposition::OpenExisting, plat::FileShare::Exclusive);
  if (result == plat::ERROR_SUCCESS) return OpenCheck::kOpened;
  struct stat st {};
  return stat(plat::ToUtf8(path).c_str(), &st) == 0 ? OpenCheck::kInUse : OpenCheck::kMissing;
}

bool RemoveTempFile(const std::wstring& path) { return !path.empty() && unlink(plat::ToUtf8(path).c_str()) == 0; }
