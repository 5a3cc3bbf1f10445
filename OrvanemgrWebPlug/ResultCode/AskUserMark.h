#pragma once

#include <string>
#include <string_view>

// What begins a text that a page of unknown origin handed over (an "orvanemgr:" address):
// the log-in text of its web start and its request on the link. The client acts on such a
// text only when the user agrees to what it asks.
inline constexpr wchar_t kAskUserMark[] = L"<?orvanemgr ask?>";

// Takes kAskUserMark off the start of text; true when it was there.
inline bool TakeAskUserMark(std::wstring& text) {
  const std::wstring_view mark = kAskUserMark;
  if (text.compare(0, mark.size(), mark) != 0) return false;
  text.erase(0, mark.size());
  return true;
}
