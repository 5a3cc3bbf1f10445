#include "Transfer/CloudNameRules.h"

#include <string_view>

namespace {

constexpr std::wstring_view kForbidden = L"\\/:*?\"<>|";

}  // namespace

// Short enough for the transfer list's status column.
std::wstring CloudNameRefusal(const std::wstring& name) {
  for (wchar_t c : name) {
    if (kForbidden.find(c) != std::wstring_view::npos) return std::wstring(L"名称不能含“") + c + L"”";
    if (c == L'\n' || c == L'\r') return L"名称不能含换行符";
    if (c < 0x20 || c == 0x7F) return L"名称含控制字符";
  }
  return {};
}
