#include "server/src/msg/MsgAttachmentPath.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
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

constexpr std::size_t kMaxNameBytes = 255;  // of a file name in UTF-8

std::size_t Utf8Size(wchar_t c) {
  const auto code = static_cast<std::uint32_t>(c);
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

std::size_t Utf8Size(std::wstring_view text) {
  std::size_t size = 0;
  for (wchar_t c : text) size += Utf8Size(c);
  return size;
}

// The leading whole characters of text that take at most room bytes of UTF-8.
std::wstring Head(std::wstring_view text, std::size_t room) {
  std::size_t size = 0;
  std::size_t count = 0;
  while (count < text.size() && size + Utf8Size(text[count]) <= room) size += Utf8Size(text[count++]);
  return std::wstring(text.substr(0, count));
}

// name, or with n above 0 "stem(n).ext", within kMaxNameBytes: the stem is shortened and
// the number and extension kept; an extension that leaves no room for a stem character is
// no extension, and the whole name is cut at its end.
std::wstring Numbered(const std::wstring& name, int n) {
  const std::size_t dot = name.rfind(L'.');
  const bool hasSuffix = dot != std::wstring::npos && dot != 0;
  const std::wstring number = n > 0 ? L"(" + std::to_wstring(n) + L")" : std::wstring();
  std::wstring tail = number + (hasSuffix ? name.substr(dot) : std::wstring());
  std::wstring stem = hasSuffix ? name.substr(0, dot) : name;
  if (Utf8Size(tail) + Utf8Size(stem.front()) > kMaxNameBytes) {
    tail = number;
    stem = name;
  }
  return Head(stem, kMaxNameBytes - Utf8Size(tail)) + tail;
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
  std::wstring unique = Numbered(name, 0);
  for (int n = 1; taken.count(unique) != 0; ++n) unique = Numbered(name, n);
  taken.insert(unique);
  return unique;
}
