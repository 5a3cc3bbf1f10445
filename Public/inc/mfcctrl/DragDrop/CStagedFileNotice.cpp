/*
 * Matches a created file's key against the running drag first, then the clipboard, and starts the
 * download for whichever holds it.
 */
#include "mfcctrl/DragDrop/CStagedFileNotice.h"

#include "mfcctrl/DragDrop/CPendingDeletions.h"
#include "mfcctrl/DragDrop/CStagedFiles.h"
#include "mfcctrl/DragDrop/CViewClipboard.h"
#include "mfcctrl/DragDrop/IViewDropHost.h"

bool CStagedFileNotice::OnCreated(const std::wstring& path) {
  std::wstring key, folder;
  if (staged_.IsInside(path) || !CStagedFiles::ParseStagedPath(path, key, folder)) return false;
  if (!Accept(key)) return false;
  if (!drag_.key.empty() && drag_.key == key) {
    deletions_.Delete(path);
    // The items are copied out because Clear empties the shared drag record before the download
    // starts.
    const StagedItems drag = drag_;
    drag_.Clear();
    host_.DownloadTo(1, folder, drag.items);
    staged_.CleanAll();
    return true;
  }
  const StagedItems& clip = clipboard_.Items();
  if (clip.key.empty() || clip.key != key) return false;
  deletions_.Delete(path);
  drag_.Clear();
  host_.DownloadTo(clip.copy, folder, clip.items);
  // A cut is good for one paste only.
  if (clip.copy == 0) clipboard_.ForgetCut();
  return true;
}

bool CStagedFileNotice::Accept(const std::wstring& key) {
  const std::uint64_t now = clock_.TickCount64();
  // Expired keys go first, so emplace fails only for a recent one; a refused notice does not
  // extend the wait.
  std::erase_if(seen_, [now](const auto& entry) { return now - entry.second >= kDebounceMs; });
  return seen_.emplace(key, now).second;
}
