/*
 * Cuts the path at the last match of the old name and appends the new one.
 */
#include "Cache/Manager/RenamedNamePath.h"

std::wstring RenamedNamePath(const std::wstring& namePath, const std::wstring& name, const std::wstring& newName) {
  const std::size_t at = name.empty() ? std::wstring::npos : namePath.rfind(name);
  return at == std::wstring::npos ? namePath : namePath.substr(0, at) + newName;
}
