#include "Transport/TransportDownloadTask/DownloadNames.h"

#include <cstdint>
#include <cwchar>

namespace {

// Gives up well past any folder a person fills by hand.
constexpr int kMaxNumberedName = 1 << 20;
// The longest file name the file systems take (NAME_MAX), in bytes of UTF-8.
constexpr std::size_t kNameMaxBytes = 255;

std::size_t Utf8Size(wchar_t c) {
  const auto code = static_cast<std::uint32_t>(c);
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

std::size_t Utf8Size(const std::wstring& text) {
  std::size_t bytes = 0;
  for (wchar_t c : text) bytes += Utf8Size(c);
  return bytes;
}

// The longest head of text within bytes: whole characters, so no UTF-8 sequence is cut.
std::wstring HeadWithin(const std::wstring& text, std::size_t bytes) {
  std::size_t used = 0;
  std::size_t end = 0;
  while (end < text.size() && used + Utf8Size(text[end]) <= bytes) used += Utf8Size(text[end++]);
  return text.substr(0, end);
}

std::wstring Hex(int n) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%x", static_cast<unsigned>(n));
  return text;
}

}  // namespace

std::wstring NameOfPath(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A name near the limit gives up the end of its stem to the number; a suffix that leaves no
// room is cut with the stem as one.
std::wstring MakeNumberedName(const std::wstring& path, int n) {
  if (path.empty()) return path;
  const std::size_t nameStart = path.size() - NameOfPath(path).size();
  std::size_t dot = path.find_last_of(L'.');
  if (dot == std::wstring::npos || dot < nameStart) dot = path.size();
  const std::wstring number = L" (" + Hex(n) + L")";
  std::wstring stem = path.substr(nameStart, dot - nameStart);
  std::wstring suffix = path.substr(dot);
  const std::size_t room = kNameMaxBytes - Utf8Size(number);
  if (Utf8Size(stem) + Utf8Size(suffix) > room) {
    if (Utf8Size(suffix) < room) {
      stem = HeadWithin(stem, room - Utf8Size(suffix));
    } else {
      stem = HeadWithin(stem + suffix, room);
      suffix.clear();
    }
  }
  return path.substr(0, nameStart) + stem + number + suffix;
}

std::wstring FirstFreeName(const std::wstring& path, const std::function<bool(const std::wstring&)>& exists,
                           int from) {
  if (from == 0 && !exists(path)) return path;
  for (int n = from == 0 ? 1 : from; n < kMaxNumberedName; ++n) {
    std::wstring candidate = MakeNumberedName(path, n);
    if (!exists(candidate)) return candidate;
  }
  return {};
}

std::wstring LocalNameRefusal(const std::wstring& name) {
  if (!SafeLocalName(name).empty()) return {};
  return name.empty() ? std::wstring(L"本地不可用空名称") : L"本地不可用“" + name + L"”";
}

std::wstring TempDownloadPath(const std::wstring& folder, const std::wstring& elementId) {
  const std::wstring id = SafeLocalName(elementId);
  return id.empty() ? id : folder + L"." + id + L".~$vrx_tmp";
}

std::wstring SafeLocalName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return {};
  std::wstring safe = name;
  for (wchar_t& c : safe) {
    if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f) c = L'_';
  }
  return safe;
}
