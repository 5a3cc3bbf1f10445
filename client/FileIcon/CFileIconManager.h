#pragma once

#include <string>

#include "FileIcon/IconMaps.h"

// The paths of the file-type icons and the named pictures of the manager's column, read
// once from the program folder. Paths only: nothing here loads a picture. One per process
// through GetInstance (created and loaded on first use, never destroyed); tests build their
// own over a folder of their choosing. User-interface thread only; no lock.
class CFileIconManager {
 public:
  static CFileIconManager& GetInstance();

  // Loads from programDir at once; an empty programDir leaves every path empty.
  explicit CFileIconManager(const std::wstring& programDir);
  CFileIconManager(const CFileIconManager&) = delete;
  CFileIconManager& operator=(const CFileIconManager&) = delete;

  const std::wstring& GetDetailMouseOnPath() const { return detailMouseOn_; }
  const std::wstring& GetDetailMouseSelectedPath() const { return detailMouseSelected_; }
  const std::wstring& GetTreeBgPath() const { return treeBg_; }
  const IconMaps& Maps() const { return maps_; }

 private:
  std::wstring NamedPath(const wchar_t* name) const;

  IconMaps maps_;
  std::wstring detailMouseOn_;
  std::wstring detailMouseSelected_;
  std::wstring treeBg_;
};
