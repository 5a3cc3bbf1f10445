/*
 * Reads and writes one ini file through the profile functions, passing the stored path on each
 * call, so changes made by others show up at the next read. SetPath comes first; the other methods
 * work on whatever path it stored, even when it answered false. Section reads come back as one
 * packed list, which SplitList cuts into lines before they are parsed.
 */
#include "Untils/IniFile.h"

#include <vector>

#include "plat/FileSystem.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kValueChars = 256;        // 255 and the terminator
constexpr plat::DWORD kSectionChars = 65535;

// Splits a double-null-terminated list into its entries.
std::vector<std::wstring> SplitList(const wchar_t* list) {
  std::vector<std::wstring> out;
  // Steps over each entry and its terminator: in "a=1\0b=2\0\0" p moves from 0 to 4 to 8, where
  // the empty entry ends the loop.
  for (const wchar_t* p = list; *p; p += out.back().size() + 1) out.emplace_back(p);
  return out;
}

}  // namespace

bool CIniFile::SetPath(const std::wstring& path) {
  path_ = path;
  const std::string narrow = plat::ToUtf8(path);
  const auto slash = narrow.rfind('/');
  // Without a folder part the name is tested as it stands, letter case included.
  if (slash == std::string::npos) return plat::FileExists(narrow);
  return plat::FileExists(plat::FindNoCase(narrow.substr(0, slash), narrow.substr(slash + 1)));
}

std::wstring CIniFile::ReadString(const std::wstring& section, const std::wstring& key) const {
  wchar_t buffer[kValueChars] = {};
  const plat::DWORD length =
      plat::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, kValueChars, path_.c_str());
  return std::wstring(buffer, length);
}

void CIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const {
  plat::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path_.c_str());
}

int CIniFile::ReadSection(const std::wstring& section, std::map<std::wstring, std::wstring>& entries) const {
  // On the heap, as this many wide characters would weigh on a thread's stack.
  std::vector<wchar_t> buffer(kSectionChars, L'\0');
  plat::GetPrivateProfileSectionW(section.c_str(), buffer.data(), kSectionChars, path_.c_str());
  const std::vector<std::wstring> lines = SplitList(buffer.data());
  if (lines.empty()) return 0;
  entries.clear();
  for (const std::wstring& line : lines) {
    // Only the first '=' separates: "a=b=c" gives key "a" and value "b=c".
    const auto equals = line.find(L'=');
    if (equals == std::wstring::npos) entries[line] = line;
    else entries[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return static_cast<int>(entries.size());
}
