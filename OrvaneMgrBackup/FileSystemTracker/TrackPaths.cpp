/*
 * Splits, joins and compares paths as text, without asking the file system whether anything is
 * there.
 */
#include "FileSystemTracker/TrackPaths.h"

std::wstring NormalizeTrackPath(const std::wstring& path) {
  std::wstring out;
  out.reserve(path.size());
  for (wchar_t ch : path) {
    if (ch == L'/' && !out.empty() && out.back() == L'/') continue;
    out += ch;
  }
  while (out.size() > 1 && out.back() == L'/') out.pop_back();
  return out;
}

// The separator test keeps /w/ab from counting as under /w/a; the root needs its own case because
// its '/' is already the separator.
bool IsUnderPath(const std::wstring& b, const std::wstring& a) {
  if (a == L"/") return b.size() > 1 && b[0] == L'/';
  return b.size() > a.size() && b[a.size()] == L'/' && b.compare(0, a.size(), a) == 0;
}

std::wstring ParentOf(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// ParentOf gives an empty text for an item right below the root, so both spellings of the root are
// taken.
std::wstring JoinTrackPath(const std::wstring& parent, const std::wstring& name) {
  if (parent.empty() || parent == L"/") return L"/" + name;
  return parent + L"/" + name;
}
