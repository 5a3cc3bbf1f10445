/*
 * Small helpers of the backup: a fixed answer for the system version, a picture test by extension
 * and a guarded deletion. The picture test shares one table across threads, filled from icons.ini
 * under its own lock.
 */
#include "Untils/BackupUntils.h"

#include <cwctype>
#include <map>
#include <mutex>

#include "Untils/IniFile.h"
#include "Untils/Untils.h"

namespace Untils {

namespace {
constexpr std::size_t kPathMax = 259;

class PictureTable {
 public:
  bool Has(const std::wstring& ext) {
    std::lock_guard<std::mutex> hold(lock_);
    // A failed load leaves the table empty, so the next call tries again.
    if (table_.empty()) Load();
    return table_.count(ext) > 0;
  }

 private:
  void Load() {
    std::wstring dir;
    if (!GetModuleDir(dir)) return;
    CIniFile ini;
    ini.SetPath(dir + L"/icons.ini");
    ini.ReadSection(L"SIDEBARPIC_CONFIG", table_);
  }
  std::mutex lock_;
  std::map<std::wstring, std::wstring> table_;
};

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}
}  // namespace

int GetSysVersionEx(tagSysVersion& version) {
  version.kind = 0;
  version.name.clear();
  return 1;
}

int IsPicFile(const std::wstring& path) {
  static PictureTable table;
  const std::wstring lower = Lower(path);
  const std::size_t dot = lower.rfind(L'.');
  if (dot == std::wstring::npos) return 0;
  // The key keeps its dot: "A.JPG" is looked up as ".jpg".
  return table.Has(lower.substr(dot)) ? 1 : 0;
}

void DeletePathSilent(const std::wstring& path) {
  // The last test refuses paths made of slashes alone, such as "//", which also mean the root.
  if (path.empty() || path.size() > kPathMax || path.front() != L'/' || path.find_first_not_of(L'/') == std::wstring::npos)
    return;
  DeleteFolder(path);
}

}  // namespace Untils
