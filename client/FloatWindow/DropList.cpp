/*
 * Parses a dropped URI list into local paths and refused entries, checks single paths against the
 * file system, and words the notice for the refused ones. ParseUriList works on text alone and
 * never touches the disk; PassesDropCheck does the disk part for one path at a time.
 */
#include "FloatWindow/DropList.h"

#include <sys/stat.h>

#include <optional>

#include "plat/PercentDecode.h"
#include "plat/Text.h"

namespace {

constexpr std::wstring_view kVirtualDownload = L"$$VDShellExDownload";

bool IsLocalHost(std::string_view host) { return host.empty() || plat::EqualsNoCase(host, "localhost"); }

// The local path of a file URI; nothing when the entry is not one.
std::optional<std::wstring> LocalPath(std::string_view uri) {
  const std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos || !plat::EqualsNoCase(uri.substr(0, colon), "file")) return std::nullopt;
  std::string_view rest = uri.substr(colon + 1);
  // The cut comes before decoding, so an encoded mark stays in the name: /tmp/a%23b?x becomes
  // /tmp/a%23b and then /tmp/a#b.
  rest = rest.substr(0, rest.find_first_of("?#"));
  // For //localhost/tmp/a the slash is found at 11, the host is the 9 characters from 2, and
  // /tmp/a remains. A URI without the double slash has no host to check.
  if (rest.starts_with("//")) {
    const std::size_t slash = rest.find('/', 2);
    if (slash == std::string_view::npos || !IsLocalHost(rest.substr(2, slash - 2))) return std::nullopt;
    rest = rest.substr(slash);
  }
  std::optional<std::string> bytes = plat::PercentDecode(rest);
  if (!bytes || !bytes->starts_with('/')) return std::nullopt;
  while (bytes->size() > 1 && bytes->back() == '/') bytes->pop_back();
  std::wstring path = plat::FromUtf8(*bytes);
  // Bytes that do not survive the round trip are not proper UTF-8, and the converted path would
  // name a different file.
  if (plat::ToUtf8(path) != *bytes) return std::nullopt;
  return path;
}

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

std::wstring BaseName(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ParentOf(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  // The parent of /home is / and not an empty string.
  return slash == 0 || slash == std::wstring::npos ? std::wstring(L"/") : path.substr(0, slash);
}

// The root folder, or a folder on another file system than its parent.
bool IsDriveRoot(const std::wstring& path, const struct stat& info) {
  if (path == L"/") return true;
  struct stat parent{};
  // A parent that cannot be examined counts as a drive root, so the path is refused.
  if (::lstat(plat::ToUtf8(ParentOf(path)).c_str(), &parent) != 0) return true;
  return parent.st_dev != info.st_dev;
}

}  // namespace

DropList ParseUriList(std::string_view body) {
  DropList list;
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    // Without a line feed, end is npos and substr takes the rest, so an unterminated last line is
    // still read.
    const std::string_view line = TrimLineEnd(body.substr(0, end));
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (std::optional<std::wstring> path = LocalPath(line)) {
      list.paths.push_back(std::move(*path));
    } else {
      list.refused.push_back(plat::FromUtf8(line));
    }
  }
  return list;
}

bool PassesDropCheck(const std::wstring& path) {
  const std::wstring name = BaseName(path);
  // Only the last component is tested; a plain file inside a hidden folder passes.
  if (name.starts_with(L'.') || name == kVirtualDownload) return false;
  struct stat info{};
  // lstat does not follow links, so a symbolic link matches neither type below and fails.
  if (::lstat(plat::ToUtf8(path).c_str(), &info) != 0) return false;
  if (S_ISREG(info.st_mode)) return true;
  return S_ISDIR(info.st_mode) && !IsDriveRoot(path, info);
}

std::wstring RefusedDropText(const std::vector<std::wstring>& refused) {
  std::wstring text = L"只能上传本机的文件和文件夹，以下内容未上传：";
  for (const std::wstring& entry : refused) text += L"\n" + entry;
  return text;
}
