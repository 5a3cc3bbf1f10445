/*
 * Cleans up and checks typed folder names; the two functions are independent, so trimming does not
 * reject forbidden characters.
 */
#include "CloudFolderDlg/FolderNameRules.h"

#include <cwctype>

std::wstring NewFolderName(const std::wstring& typed) {
  std::size_t first = 0;
  std::size_t last = typed.size();
  while (first < last && std::iswspace(typed[first])) ++first;
  while (last > first && std::iswspace(typed[last - 1])) --last;
  // Inner blanks stay: "  a b " gives "a b".
  return first == last ? std::wstring(kNewFolderName) : typed.substr(first, last - first);
}

bool HasForbiddenFolderChar(const std::wstring& name) { return name.find_first_of(L"\\/:*?\"<>|&") != std::wstring::npos; }
