#include "Transport/TransportDownloadTask/DownloadNames.h"

#include <cwchar>

namespace {

// Gives up well past any folder a person fills by hand.
constexpr int kMaxNumberedName = 1 << 20;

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

std::wstring MakeNumberedName(const std::wstring& path, int n) {
  if (path.empty()) return path;
  const std::size_t nameStart = path.size() - NameOfPath(path).size();
  std::size_t dot = path.find_last_of(L'.');
  if (dot == std::wstring::npos || dot < nameStart) dot = path.size();
  return path.substr(0, dot) + L" (" + Hex(n) + L")" + path.substr(dot);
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
