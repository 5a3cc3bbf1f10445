/*
 * Reads sections of an INI file into a map from extension to category number and looks file names
 * up in it. Load goes through the section table, lets KeysOf split each block and stores the keys;
 * after that the map is only read.
 */
#include "Cache/Db/LoadConfiger.h"

#include <array>
#include <utility>
#include <vector>

#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kSectionChars = 65535;

const std::array<std::pair<const wchar_t*, int>, 4> kSideBarSections = {{
    {L"SIDEBARVIDEO_CONFIG", 3},
    {L"SIDEBARMUSIC_CONFIG", 2},
    {L"SIDEBARPIC_CONFIG", 1},
    {L"SIDEBARDOC_CONFIG", 4},
}};

// The keys of a double-null-terminated block of "key=value" lines.
std::vector<std::wstring> KeysOf(const wchar_t* block) {
  std::vector<std::wstring> keys;
  // Each entry ends with a null and an empty entry ends the block. An entry ".mp4=1" gives ".mp4";
  // one without "=" is taken whole.
  for (const wchar_t* line = block; *line != L'\0'; line += std::wstring_view(line).size() + 1) {
    const std::wstring_view entry(line);
    keys.emplace_back(entry.substr(0, entry.find(L'=')));
  }
  return keys;
}

}  // namespace

const LoadConfiger& LoadConfiger::GetInstance() {
  static const LoadConfiger instance([] {
    const std::string folder = plat::ProgramDir();
    return folder.empty() ? std::wstring() : plat::FromUtf8(folder) + L"/icons.ini";
  }());
  return instance;
}

LoadConfiger::LoadConfiger(const std::wstring& iniPath) { Load(iniPath); }

void LoadConfiger::Load(const std::wstring& iniPath) {
  std::vector<wchar_t> buffer(kSectionChars + 1);
  if (iniPath.empty()) return;
  for (const auto& [section, style] : kSideBarSections) {
    // Cleared for each section, so that a shorter block cannot run on into the text of the one
    // before.
    buffer.assign(buffer.size(), L'\0');
    if (plat::GetPrivateProfileSectionW(section, buffer.data(), kSectionChars, iniPath.c_str()) == 0) return;
    for (const std::wstring& key : KeysOf(buffer.data())) m_styles[key] = style;
  }
}

int LoadConfiger::GetFileStyle(const std::wstring& name) const {
  // Only the last dot counts: "Clip.old.MP4" is looked up as ".mp4".
  const std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return 0;
  const auto found = m_styles.find(plat::ToLower(std::wstring_view(name).substr(dot)));
  return found == m_styles.end() ? 0 : found->second;
}
