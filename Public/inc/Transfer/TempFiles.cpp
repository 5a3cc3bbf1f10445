/*
 * Manages short-lived working files and the checks on a file about to be uploaded.
 * PrivateTempFolder supplies the folder and UniqueTempName puts the process id into each name;
 * RemoveDeadWorkingFiles later reads that id back through WorkingFileOwner to find files whose
 * process has ended. The name format is thus shared by writer and parser, and both must change
 * together. StampOf and TryOpenExclusive stand apart and look at a file by its path, keeping
 * nothing between calls.
 */
#include "Transfer/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "plat/File.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Process.h"
#include "plat/Text.h"

namespace {

constexpr mode_t kPrivateMode = 0700;

std::string TempRoot() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which also keeps root.back() below off an empty string.
  std::string root = dir && *dir ? dir : "/tmp";
  if (root.back() != '/') root += '/';
  return root;
}

// A folder of this user that only this user may enter; a looser one of this user is
// tightened.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link under this name is refused even when it leads
  // to a folder of this user.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 0777) == kPrivateMode) return true;
  return chmod(path.c_str(), kPrivateMode) == 0;
}

// folder made when missing and private to this user; false when it cannot be.
bool MakePrivateFolder(const std::string& folder) {
  // An existing name is no failure yet; IsPrivateFolder decides whether what is there can be used.
  if (mkdir(folder.c_str(), kPrivateMode) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(folder);
}

// Digits only, at least one; exactly count of them when count is not 0.
bool AllDigits(std::string_view text, std::size_t count = 0) {
  if (text.empty() || (count != 0 && text.size() != count)) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The process id in a name UniqueTempName made ("<14 digits>_<pid>_<number>_<suffix>"); 0
// for any other name.
pid_t WorkingFileOwner(std::string_view name) {
  const std::size_t first = name.find('_');
  // A missing underscore carries npos on to third, so one test below covers all three.
  const std::size_t second = first == std::string_view::npos ? first : name.find('_', first + 1);
  const std::size_t third = second == std::string_view::npos ? second : name.find('_', second + 1);
  if (third == std::string_view::npos || third + 1 == name.size()) return 0;
  const std::string_view pid = name.substr(first + 1, second - first - 1);
  // After 14 digits, "_4242_7_x" gives 4242. At most nine digits are taken for the id, so the
  // number fits an int and the conversion cannot overflow.
  if (!AllDigits(name.substr(0, first), 14) || !AllDigits(pid) || pid.size() > 9 ||
      !AllDigits(name.substr(second + 1, third - second - 1))) {
    return 0;
  }
  return static_cast<pid_t>(std::stol(std::string(pid)));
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
  // Shared by all threads of the process; the atomic count keeps two names made within the same
  // second apart.
  static std::atomic<unsigned> counter{0};
  // The folder is joined without a separator, so it must end in '/' as the result of
  // PrivateTempFolder does.
  return folder +
         plat::Format(L"%04d%02d%02d%02d%02d%02d_%d_%u_", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                      now.wSecond, static_cast<int>(getpid()), ++counter) +
         suffix;
}

int RemoveDeadWorkingFiles(const std::wstring& folder) {
  DIR* dir = folder.empty() ? nullptr : opendir(plat::ToUtf8(folder).c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const pid_t owner = WorkingFileOwner(entry->d_name);
    // Names of another form give 0 and are left alone, as are the files of this very process.
    if (owner <= 0 || owner == getpid() || plat::IsProcessAlive(owner)) continue;
    struct stat st {};
    // The link itself is examined, not its target, so a symbolic link with a matching name is not
    // a regular file and stays.
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid()) {
      continue;
    }
    if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

FileStamp StampOf(const std::wstring& path) {
  struct stat st {};
  if (stat(plat::ToUtf8(path).c_str(), &st) != 0) return {};
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. Two stamps of a
  // missing file compare equal, so callers need exists to tell that case.
  return {true, static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

OpenCheck TryOpenExclusive(const std::wstring& path) {
  plat::File file;
  const plat::DWORD result =
      file.Open(path, plat::FileAccess::Read, plat::FileDisposition::OpenExisting, plat::FileShare::Exclusive);
  if (result == plat::ERROR_SUCCESS) return OpenCheck::kOpened;
  // The open failed, so stat tells why: a path it still reaches is reported as in use, and
  // otherwise its errno separates a path that is too long from a missing one.
  struct stat st {};
  if (stat(plat::ToUtf8(path).c_str(), &st) == 0) return OpenCheck::kInUse;
  return errno == ENAMETOOLONG ? OpenCheck::kPathTooLong : OpenCheck::kMissing;
}

bool RemoveTempFile(const std::wstring& path) { return !path.empty() && unlink(plat::ToUtf8(path).c_str()) == 0; }
