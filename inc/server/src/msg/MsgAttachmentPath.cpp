#include "server/src/msg/MsgAttachmentPath.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The path with every symbolic link resolved; empty when it does not exist.
std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

bool IsInside(const std::string& path, const std::string& root) {
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

// Makes folder (when nothing is there yet) and checks that it resolves inside root.
bool MakePiece(const std::string& folder, const std::string& root) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  std::string resolved = Resolved(folder);
  struct stat info{};
  return IsInside(resolved, root) && stat(resolved.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::wstring Numbered(const std::wstring& name, int n) {
  const std::size_t dot = name.rfind(L'.');
  const bool hasSuffix = dot != std::wstring::npos && dot != 0;
  const std::wstring stem = hasSuffix ? name.substr(0, dot) : name;
  const std::wstring suffix = hasSuffix ? name.substr(dot) : std::wstring();
  return stem + L"(" + std::to_wstring(n) + L")" + suffix;
}

}  // namespace

bool CMsgAttachmentPath::IsSafeComponent(std::wstring_view text) {
  if (text.empty() || text == L"." || text == L"..") return false;
  for (wchar_t c : text) {
    if (IsSeparator(c) || IsControl(c)) return false;
  }
  return true;
}

bool CMsgAttachmentPath::MakeFolder(const std::string& documents, const std::wstring& account,
                                    const std::wstring& msgId, std::string* folder) {
  if (!IsSafeComponent(account) || !IsSafeComponent(msgId)) return false;
  const std::string root = Resolved(documents);
  if (root.empty()) return false;
  std::string path = documents;
  for (const std::string& piece : {std::string("Orvane"), plat::ToUtf8(account), std::string("MMS"),
                                   plat::ToUtf8(msgId)}) {
    path = plat::JoinPath(path, piece);
    if (!MakePiece(path, root)) return false;
  }
  *folder = path;
  return true;
}

std::wstring CMsgAttachmentPath::FileName(const std::wstring& contentName, std::set<std::wstring>& taken) {
  std::size_t start = contentName.size();
  while (start > 0 && !IsSeparator(contentName[start - 1])) --start;
  std::wstring name = contentName.substr(start);
  for (wchar_t& c : name) {
    if (IsControl(c)) c = L'_';
  }
  if (!IsSafeComponent(name)) name = L"attachment";
  std::wstring unique = name;
  for (int n = 1; taken.count(unique) != 0; ++n) unique = Numbered(name, n);
  taken.insert(unique);
  return unique;
}
