// The user-interface deliverables' ini files over a config.ini another program may have
// written (the per-user copy of the program folder's): CIniFile's values and sections and
// ReadConfigIni, for every section and key the file lists. A value must keep to its limit.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FuzzTemp.h"
#include "Untils/IniFile.h"
#include "Untils/Untils.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr std::size_t kMaxSections = 8;
constexpr std::size_t kValueLimit = 255;
constexpr std::size_t kConfigLimit = 1023;

std::vector<std::wstring> SectionNames(const std::wstring& file) {
  std::vector<wchar_t> buffer(8192, L'\0');
  plat::GetPrivateProfileSectionNamesW(buffer.data(), static_cast<plat::DWORD>(buffer.size()), file.c_str());
  std::vector<std::wstring> names;
  for (const wchar_t* p = buffer.data(); *p && names.size() < kMaxSections; p += names.back().size() + 1) {
    names.emplace_back(p);
  }
  return names;
}

void ReadSection(const CIniFile& ini, const std::wstring& section) {
  std::map<std::wstring, std::wstring> entries;
  ini.ReadSection(section, entries);
  std::size_t read = 0;
  for (const auto& [key, value] : entries) {
    if (++read > kMaxSections) break;
    if (ini.ReadString(section, key).size() > kValueLimit) std::abort();
    std::wstring config;
    if (Untils::ReadConfigIni(key, section, config) && (config.empty() || config.size() > kConfigLimit)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::UseHome("untils_ini");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzztemp::Write(plat::JoinPath(plat::ConfigDir(), "config.ini"), data, size);
  std::wstring program;
  if (!Untils::GetModuleDir(program)) std::abort();
  CIniFile ini;
  ini.SetPath(program + L"/config.ini");  // reads the per-user copy whether or not the program folder has one
  for (const std::wstring& section : SectionNames(ini.GetPath())) ReadSection(ini, section);
  return 0;
}
