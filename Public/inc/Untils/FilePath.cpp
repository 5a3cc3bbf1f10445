/*
 * Takes paths apart as plain text, without asking the file system. SplitPath does the cutting for
 * GetFileName, GetFileExt and GetFileDir, so the three agree on where a name starts and ends;
 * GetLastPathPart searches on its own because it also accepts '\\'.
 */
#include "Untils/Untils.h"

namespace Untils {

namespace {

constexpr std::size_t kShortPathChars = 32;

struct PathParts {
  std::wstring dir;  // with its trailing '/'
  std::wstring name;
  std::wstring ext;  // with its '.'
};

PathParts SplitPath(const std::wstring& path) {
  PathParts parts;
  const std::size_t slash = path.rfind(L'/');
  const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  parts.dir = path.substr(0, nameStart);
  const std::wstring file = path.substr(nameStart);
  // The dot is sought in the name alone, so a dot in a folder does not count. "/a.d/b.tar.gz"
  // gives "/a.d/", "b.tar" and ".gz"; ".rc" gives an empty name and the extension ".rc".
  const std::size_t dot = file.rfind(L'.');
  parts.name = file.substr(0, dot);
  if (dot != std::wstring::npos) parts.ext = file.substr(dot);
  return parts;
}

}  // namespace

std::wstring GetFileName(const std::wstring& path, bool withExt) {
  const PathParts parts = SplitPath(path);
  if (!withExt) return parts.name;
  std::wstring name = parts.name + parts.ext;
  if (name.empty() && !path.empty()) {
    const std::size_t slash = path.rfind(L'/');
    const std::wstring tail = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (!tail.empty()) name = tail;
  }
  return name;
}

std::wstring GetFileExt(const std::wstring& path) { return SplitPath(path).ext; }

std::wstring GetFileDir(const std::wstring& path) { return SplitPath(path).dir; }

std::wstring GetLastPathPart(const std::wstring& path) {
  if (path.size() <= kShortPathChars) return path;
  std::size_t cut = path.rfind(L'/');
  if (cut == std::wstring::npos) cut = path.rfind(L'\\');
  if (cut == std::wstring::npos) return path;
  // Keeps the front of the last part, so a longer name loses its end.
  return path.substr(cut + 1, kShortPathChars);
}

}  // namespace Untils
