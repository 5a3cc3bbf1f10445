#pragma once

#include <string>

#include "FileIcon/IconMaps.h"
#include "plat/ui/Image.h"

// The file-type icons and named pictures the host hands to the plug-ins (module codes
// 4977, 4979, 4980), loaded on first request and kept for the life of the cache. Returned
// images stay owned by the cache at a stable address; callers draw them, never free them.
// One per process through GetInstance (created empty, destroyed at exit); tests build their
// own. User-interface thread only; no lock.
class CFileIconCache {
 public:
  static CFileIconCache& GetInstance();

  CFileIconCache() = default;
  CFileIconCache(const CFileIconCache&) = delete;
  CFileIconCache& operator=(const CFileIconCache&) = delete;

  // Fills the maps from the program folder; the main window calls it once.
  void Load();
  // The same from a given folder (empty: nothing).
  void LoadFrom(const std::wstring& programDir);

  // The icon of a catalogue item (see IconKey), else the "unknown" icon; never null, but
  // empty when the picture cannot be loaded.
  plat::ui::Image* GetLargeIcon(const std::wstring& catalogId, bool isFile, const std::wstring& name);
  plat::ui::Image* GetSmallIcon(const std::wstring& catalogId, bool isFile, const std::wstring& name);
  // A named picture of the cache's table; null for a name outside it.
  plat::ui::Image* GetNamedImage(const std::wstring& name);

 private:
  IconMaps maps_;
};
