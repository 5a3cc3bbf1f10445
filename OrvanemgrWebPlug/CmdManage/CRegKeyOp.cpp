/*
 * Reads and writes registry strings, reducing each outcome to a bool.
 */
#include "CmdManage/CRegKeyOp.h"

bool CRegKeyOp::ReadString(plat::HKEY root, std::wstring_view key, std::wstring_view name, std::wstring* value) {
  std::wstring text;
  if (plat::Registry::GetString(root, key, name, &text) != plat::ERROR_SUCCESS) return false;
  // The terminator counts, so 1023 characters pass and 1024 do not; on failure *value keeps its
  // content.
  if (text.size() + 1 > kMaxChars || text.find(L'\0') != std::wstring::npos) return false;
  *value = std::move(text);
  return true;
}

bool CRegKeyOp::WriteString(plat::HKEY root, std::wstring_view key, std::wstring_view name, std::wstring_view value) {
  return plat::Registry::SetString(root, key, name, value) == plat::ERROR_SUCCESS;
}
