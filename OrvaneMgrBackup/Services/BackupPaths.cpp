/*
 * Cuts and rebuilds path texts without touching the disk.
 */
#include "Services/BackupPaths.h"

#include <ctime>

#include "plat/Format.h"

std::wstring GetFileDirectory(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring GetFileNameFromPath(const std::wstring& path, bool withExtension) {
  const std::size_t slash = path.rfind(L'/');
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (!withExtension) {
    const std::size_t dot = name.rfind(L'.');
    // A leading dot starts no extension: ".profile" stays whole, while "a.tar.gz" becomes "a.tar".
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  }
  return name;
}

std::wstring RemoveLastChar(const std::wstring& text) { return text.empty() ? text : text.substr(0, text.size() - 1); }

// With LOCAL_PATH "/home/Docs" and PARENT_ID "P1", "/home/Docs/x/y.txt" gives "\P1\Docs\x\y.txt".
// The caller passes a path below the folder, since only the lengths are compared, and a LOCAL_PATH
// without a final '/', which would leave the folder name empty.
std::wstring GetRemoteRelPath(const std::wstring& path, const tagBackupDirInfo& dir) {
  if (path.empty() || path.size() < dir.LOCAL_PATH.size()) return {};
  std::wstring rest = path.substr(dir.LOCAL_PATH.size());
  for (wchar_t& ch : rest) {
    if (ch == L'/') ch = L'\\';
  }
  return L"\\" + dir.PARENT_ID + L"\\" + GetFileNameFromPath(dir.LOCAL_PATH) + rest;
}

bool IsHiddenBelow(const std::wstring& root, const std::wstring& path) {
  if (path.size() <= root.size()) return false;
  // Starts at the '/' that follows root, so root comes without a final one and its own hidden
  // components do not count.
  for (std::size_t at = root.size(); at < path.size(); ++at) {
    if (path[at] == L'/' && at + 1 < path.size() && path[at + 1] == L'.') return true;
  }
  return false;
}

std::wstring UtcTimeText(std::int64_t seconds) {
  const std::time_t stamp = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&stamp, &utc);
  return plat::Format(L"%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                      utc.tm_min, utc.tm_sec);
}
