/*
 * Reads a program's version once, at construction, from the ini file in the program's folder, and
 * hands it out by name.
 */
#include "PlugInterface/CModuleVersion.h"

#include "plat/Ini.h"

namespace {

constexpr plat::DWORD kMaxVersion = 64;

}  // namespace

CModuleVersion::CModuleVersion(const std::wstring& path) {
  // For "/opt/a/tool" the file is "/opt/a/sdkconfig.ini"; a path without a slash leaves the
  // version empty.
  const std::size_t slash = path.rfind(L'/');
  if (slash == std::wstring::npos) return;
  const std::wstring file = path.substr(0, slash + 1) + L"sdkconfig.ini";
  wchar_t buf[kMaxVersion] = {};
  plat::GetPrivateProfileStringW(L"SDK", L"Version", L"", buf, kMaxVersion, file.c_str());
  version_ = buf;
}

std::wstring CModuleVersion::GetValue(const std::wstring& name) const {
  return name == L"FileVersion" ? version_ : std::wstring();
}
