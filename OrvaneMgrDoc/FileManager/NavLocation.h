#pragma once

#include <string>

// The window's locations besides the address bar's (addrloc): category pages, search
// titles and the category numbers of the side bar.
namespace navloc {

// "图片" 1, "视频" 2, "音乐" 3, "文档" 4, "其他" 5, anything else 0 (all files).
int CategoryIndexFromName(const std::wstring& name);
// The category page of a name: the name between two asterisks.
std::wstring CategoryLocation(const std::wstring& name);
// The search page of a text: "\"text\"的搜索结果".
std::wstring SearchTitle(const std::wstring& text);
// The text of a search page: between its first character and its last double quote.
std::wstring SearchText(const std::wstring& title);

}  // namespace navloc
