/*
 * Marks or unmarks the folder of a successful notice before passing it on, because the move into
 * window_.Post gives the notice away.
 */
#include "FolderIcon/CIconMarkingPoster.h"

#include "FolderIcon/CFolderIcons.h"
#include "Records/BackupMessages.h"

bool CIconMarkingPoster::Post(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) {
  if (notice && code == 0) {
    if (message == WM_BACKUP_DIR_ADDED) icons_.CreateDesktopFile(notice->strLocalPath);
    if (message == WM_BACKUP_DIR_CANCELLED) icons_.CloseDesktopFile(notice->strLocalPath);
  }
  return window_.Post(message, code, std::move(notice));
}
