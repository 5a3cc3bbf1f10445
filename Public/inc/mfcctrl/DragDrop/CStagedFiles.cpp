/*
 * Makes, recognises and removes the empty marker files whose names carry a key. NewStagedFile puts
 * a fresh key into the name, and ParseStagedPath reads it back from a copy's path. IsInside tells
 * the markers themselves from copies elsewhere, and CleanAll clears the staging folder.
 */
#include "mfcctrl/DragDrop/CStagedFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>

#include "Log/Log.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool AllDigits(const std::wstring& text) {
  if (text.empty()) return false;
  for (wchar_t c : text)
    if (c < L'0' || c > L'9') return false;
  return true;
}

}  // namespace

CStagedFiles::CStagedFiles(std::string folder, Counter counter)
    : folder_(std::move(folder)), counter_(counter ? std::move(counter) : Counter(MonotonicNanoseconds)) {}

std::string CStagedFiles::DefaultFolder() { return plat::JoinPath(plat::DocumentsDir(), "OrvaneMgr"); }

std::wstring CStagedFiles::NewStagedFile(std::wstring& key) {
  key.clear();
  const int made = plat::MakeDirs(folder_, 0700);
  if (made != 0) {
    MGR_LOG(CLog::kError, L"CStagedFiles::NewStagedFile", L"创建目录失败,错误码：%d", made);
    return {};
  }
  std::int64_t value = counter_();
  // Keys stay unique within the object even if the counter repeats: after 500, another 500 becomes
  // 501.
  if (value <= last_) value = last_ + 1;
  last_ = value;
  const std::wstring text = std::to_wstring(value);
  const std::wstring path = plat::FromUtf8(folder_) + L"/." + kStem + text + kExtension;
  // O_NOFOLLOW makes the open fail if a link has this name, so no file behind a link is emptied.
  const int fd = ::open(plat::ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    MGR_LOG(CLog::kError, L"CStagedFiles::NewStagedFile", L"创建文件失败,错误码：%d", errno);
    return {};
  }
  ::close(fd);
  // The key is set only once the file exists, so a failure leaves it empty.
  key = text;
  return path;
}

// "/a/.OrvaneMgr_basefile_123.dat" gives key "123" and folder "/a". Both outputs are left
// untouched when the result is false.
bool CStagedFiles::ParseStagedPath(const std::wstring& path, std::wstring& key, std::wstring& folder) {
  const std::size_t slash = path.rfind(L'/');
  if (slash == std::wstring::npos) return false;
  std::wstring name = path.substr(slash + 1);
  if (!name.empty() && name[0] == L'.') name.erase(0, 1);
  const std::wstring stem = kStem;
  if (name.compare(0, stem.size(), stem) != 0 || !EndsWith(name, kExtension)) return false;
  // The stem ends in "_" and the extension starts with ".", so they cannot overlap and the length
  // cannot drop below zero; an empty key is refused next.
  const std::wstring digits = name.substr(stem.size(), name.size() - stem.size() - std::wcslen(kExtension));
  if (!AllDigits(digits)) return false;
  key = digits;
  // For a file directly under the root, the part before the slash would be empty.
  folder = slash == 0 ? L"/" : path.substr(0, slash);
  return true;
}

bool CStagedFiles::IsInside(const std::wstring& path) const {
  const std::wstring folder = plat::FromUtf8(folder_);
  const std::size_t slash = path.rfind(L'/');
  // Compares the parent folder as text, so files in subfolders do not count.
  return slash != std::wstring::npos && path.substr(0, slash) == folder;
}

void CStagedFiles::CleanAll() const {
  DIR* dir = ::opendir(folder_.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Looks for the stem anywhere in the name, which also catches renamed markers that
    // ParseStagedPath would refuse.
    if (name.find(plat::ToUtf8(kStem)) == std::string::npos) continue;
    struct stat st {};
    const std::string path = plat::JoinPath(folder_, name);
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) != 0)
      MGR_LOG(CLog::kWarn, L"CStagedFiles::CleanAll", L"删除文件失败,错误码：%d", errno);
  }
  ::closedir(dir);
}
