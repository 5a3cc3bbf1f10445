#pragma once

#include <map>
#include <mutex>
#include <string>

class IFolderMarker;

// The bound folders that carry the backup icon in the desktop's file manager, marked
// through an IFolderMarker (GIO metadata here): nothing is ever written into a user's
// folder and no permission of it changes. A folder appears here only while its mark holds.
// Any thread: the map is under its own lock, the marker is called outside it.
class CFolderIcons {
 public:
  // icon: the picture file the marks point at. The marker outlives this object.
  CFolderIcons(IFolderMarker& marker, std::wstring icon);

  // Marks a bound folder; true when it is marked (also when it was already).
  bool CreateDesktopFile(const std::wstring& folder);
  // Takes the mark of a folder marked here; false for a folder never marked.
  bool CloseDesktopFile(const std::wstring& folder);
  // Takes every mark (the module's quit); true when at least one was taken. Empties the map.
  bool ExitCloseDesktopFile();
  bool IsMarked(const std::wstring& folder) const;

 private:
  IFolderMarker& marker_;
  const std::wstring icon_;
  mutable std::mutex lock_;
  std::map<std::wstring, bool> marked_;  // folder -> mark kept
};
