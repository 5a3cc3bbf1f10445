/*
 * Builds and takes apart the window's location strings by plain text matching and wrapping.
 */
#include "FileManager/NavLocation.h"

#include <array>

namespace navloc {

int CategoryIndexFromName(const std::wstring& name) {
  static const std::array<const wchar_t*, 5> kNames = {L"图片", L"视频", L"音乐", L"文档", L"其他"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // Index plus one keeps 0 free for a name that matches nothing.
    if (name == kNames[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::wstring CategoryLocation(const std::wstring& name) { return L"*" + name + L"*"; }

std::wstring SearchTitle(const std::wstring& text) { return L"\"" + text + L"\"的搜索结果"; }

std::wstring SearchText(const std::wstring& title) {
  const std::size_t last = title.rfind(L'"');
  // last > 0 rules out a title whose only quote is its first character, where last - 1 would wrap.
  return last != std::wstring::npos && last > 0 ? title.substr(1, last - 1) : std::wstring();
}

}  // namespace navloc
