/*
 * Fills the maps with the manager's column once and copies three of the paths into members, so the
 * getters can return references.
 */
#include "FileIcon/CFileIconManager.h"

#include "Untils/Untils.h"

CFileIconManager& CFileIconManager::GetInstance() {
  // Leaked on purpose: never destroyed, so late painters may still ask.
  static CFileIconManager& manager = *new CFileIconManager([] {
    std::wstring dir;
    return Untils::GetModuleDir(dir) ? dir : std::wstring();
  }());
  return manager;
}

CFileIconManager::CFileIconManager(const std::wstring& programDir) {
  LoadIconMaps(programDir, NamedPictures::kManager, maps_);
  detailMouseOn_ = NamedPath(L"DetailMouseOn");
  detailMouseSelected_ = NamedPath(L"DetailMouseSelected");
  treeBg_ = NamedPath(L"TreeBg");
}

std::wstring CFileIconManager::NamedPath(const wchar_t* name) const {
  const auto found = maps_.named.find(name);
  // A name outside the manager's column gives an empty path, not an error.
  return found == maps_.named.end() ? std::wstring() : found->second.path;
}
