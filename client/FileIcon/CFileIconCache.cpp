/*
 * Serves icons and named pictures from one set of maps; Load fills it with paths, and each getter
 * loads a picture's bitmap when it is still empty.
 */
#include "FileIcon/CFileIconCache.h"

#include "Untils/Untils.h"

CFileIconCache& CFileIconCache::GetInstance() {
  static CFileIconCache cache;
  return cache;
}

void CFileIconCache::Load() {
  std::wstring dir;
  // Without a program folder the maps stay as they are, and icon lookups in empty maps fall to the
  // unknown entry.
  if (Untils::GetModuleDir(dir)) LoadFrom(dir);
}

void CFileIconCache::LoadFrom(const std::wstring& programDir) {
  LoadIconMaps(programDir, NamedPictures::kCache, maps_);
}

plat::ui::Image* CFileIconCache::GetLargeIcon(const std::wstring& catalogId, bool isFile, const std::wstring& name) {
  return LookUpIcon(maps_.large, IconKey(catalogId, isFile, name));
}

plat::ui::Image* CFileIconCache::GetSmallIcon(const std::wstring& catalogId, bool isFile, const std::wstring& name) {
  return LookUpIcon(maps_.small, IconKey(catalogId, isFile, name));
}

plat::ui::Image* CFileIconCache::GetNamedImage(const std::wstring& name) {
  const auto found = maps_.named.find(name);
  return found == maps_.named.end() ? nullptr : found->second.Loaded();
}
