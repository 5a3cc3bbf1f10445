/*
 * Remembers which folders got the icon so that exactly those can lose it again. A folder is
 * entered only after Mark succeeded, and its entry is taken out before Unmark is called.
 */
#include "FolderIcon/CFolderIcons.h"

#include <utility>

#include "FolderIcon/IFolderMarker.h"

CFolderIcons::CFolderIcons(IFolderMarker& marker, std::wstring icon) : marker_(marker), icon_(std::move(icon)) {}

bool CFolderIcons::CreateDesktopFile(const std::wstring& folder) {
  if (folder.empty()) return false;
  if (IsMarked(folder)) return true;
  if (!marker_.Mark(folder, icon_)) return false;
  const std::lock_guard guard(lock_);
  marked_[folder] = true;
  return true;
}

bool CFolderIcons::CloseDesktopFile(const std::wstring& folder) {
  {
    const std::lock_guard guard(lock_);
    // Of two threads closing the same folder, only the one that erased the entry goes on to
    // Unmark.
    if (marked_.erase(folder) == 0) return false;
  }
  marker_.Unmark(folder);
  return true;
}

bool CFolderIcons::ExitCloseDesktopFile() {
  std::map<std::wstring, bool> taken;
  {
    const std::lock_guard guard(lock_);
    taken.swap(marked_);
  }
  for (const auto& entry : taken) marker_.Unmark(entry.first);
  return !taken.empty();
}

bool CFolderIcons::IsMarked(const std::wstring& folder) const {
  const std::lock_guard guard(lock_);
  return marked_.count(folder) != 0;
}
