/*
 * Finds the program and data folders and reads single settings, converting between the platform
 * layer's UTF-8 and the callers' wide text. Both data folder functions go through CreateDirPath,
 * which makes the folder as a side effect of asking for it.
 */
#include "Untils/Untils.h"

#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace Untils {

namespace {

constexpr plat::DWORD kConfigValueChars = 1024;  // 1023 and the terminator

}  // namespace

bool GetModuleDir(std::wstring& dir) {
  const std::string program = plat::ProgramDir();
  if (program.empty()) return false;
  dir = plat::FromUtf8(program);
  return true;
}

std::wstring CreateUserDocDir() {
  const std::wstring dir = plat::FromUtf8(plat::DataDir());
  return CreateDirPath(dir) ? dir : std::wstring();
}

bool GetUserDocDir(std::wstring& dir) {
  dir = plat::FromUtf8(plat::DataDir());
  // dir is set even when the folder cannot be made, unlike CreateUserDocDir, which then answers an
  // empty path.
  return CreateDirPath(dir);
}

bool CreateDirPath(const std::wstring& path) {
  if (path.empty() || path.front() != L'/') return false;
  return plat::MakeDirs(plat::ToUtf8(path)) == 0;
}

bool ReadConfigIni(const std::wstring& key, const std::wstring& section, std::wstring& value) {
  std::wstring dir;
  if (!GetModuleDir(dir)) return false;
  const std::wstring file = dir + L"/config.ini";
  wchar_t buffer[kConfigValueChars] = {};
  const plat::DWORD length =
      plat::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, kConfigValueChars, file.c_str());
  // The default passed above is empty, so a missing key and an empty value both arrive as length
  // 0.
  if (length == 0) return false;
  value.assign(buffer, length);
  return true;
}

}  // namespace Untils

std::wstring AnsiToWide(const std::string& text) { return plat::FromUtf8(text); }
