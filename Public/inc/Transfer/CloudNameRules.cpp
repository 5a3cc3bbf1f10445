#include "Transfer/CloudNameRules.h"

#include <string_view>

namespace {

constexpr std::wstring_view kForbidden = L"\\/:*?\"<>|";

}  // namespace

std::wstring CloudNameRefusal(const std::wstring& name, bool folder) {
  const std::wstring subject = folder ? L"文件夹名" : L"文件名";
  for (wchar_t c : name) {
    if (kForbidden.find(c) != std::wstring_view::npos) return subject + L"不能包含“" + c + L"”";
    if (c == L'\n' || c == L'\r') return subject + L"不能包含换行符";
    if (c < 0x20 || c == 0x7F) return subject + L"不能包含控制字符";
  }
  return {};
}
