/*
 * Turns a file name into an icons.ini key, and that key into a picture path below the program
 * folder.
 */
#include "Transport/TransferWindow/TipPicture.h"

#include "Untils/Untils.h"
#include "plat/Ini.h"

namespace tippicture {
namespace {

constexpr plat::DWORD kValueRoom = 260;

// The value names a file of the picture folder itself, never one elsewhere.
bool PlainFileName(const std::wstring& name) {
  // "a/b.png" and ".." fail, while "..a.png" passes, as only the exact dot names are refused.
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"/\\") == std::wstring::npos;
}

}  // namespace

std::wstring Key(const std::wstring& name, bool isFolder) {
  if (isFolder) return L"folder";
  const std::wstring ext = Untils::GetFileExt(name);
  return ext.empty() ? L"unknown" : ext;
}

std::wstring Path(const std::wstring& programDir, const std::wstring& key) {
  if (programDir.empty()) return {};
  const std::wstring ini = programDir + L"/icons.ini";
  wchar_t value[kValueRoom] = {};
  plat::GetPrivateProfileStringW(L"PIC_CONFIG", key.c_str(), L"unknown.png", value, kValueRoom, ini.c_str());
  if (!PlainFileName(value)) return {};
  // With programDir "/opt/p" and the value "zip.png" this gives "/opt/p/images/PICON/zip.png".
  return programDir + L"/images/PICON/" + value;
}

}  // namespace tippicture
