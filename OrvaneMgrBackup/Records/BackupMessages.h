#pragma once

#include "plat/WinTypes.h"

// The thread messages of the event processor's thread. A path travels as an owned record
// (std::wstring, plat::PostOwnedThreadMessage): the poster gives it up, the handler frees it.
enum BackupThreadMessage : plat::UINT {
  WM_BACKUP_TRACK_NOTIFY = 1026,   // w: TrackNotify (notice and change list)
  WM_BACKUP_ADD_DIR = 1027,        // w: BackupDirRequest (local path, cloud parent id)
  WM_BACKUP_PAUSE_DIR = 1028,      // w: local path; l non-zero: every folder in state 1
  WM_BACKUP_CANCEL_DIR = 1029,     // w: local path
  WM_BACKUP_RESUME_DIR = 1030,     // w: local path; l non-zero: every folder in state 4
  WM_BACKUP_CHANGE_DIR = 1031,     // w: BackupDirRequest (local path, new cloud parent id)
  WM_BACKUP_PAUSE_DEVICE = 1032,   // w: device serial
  WM_BACKUP_RESUME_DEVICE = 1033,  // w: device serial
  WM_BACKUP_CANCEL_DEVICE = 1034,  // w: device serial
};

// The notices to the backup folder window; w is a result code, the record a
// tagBackupDirNotify the window frees.
enum BackupWindowMessage : plat::UINT {
  WM_BACKUP_DIR_ADDED = 4880,
  WM_BACKUP_DIR_PAUSED = 4881,
  WM_BACKUP_DIR_CANCELLED = 4882,
  WM_BACKUP_DIR_RESUMED = 4883,
  WM_BACKUP_DIR_PROGRESS = 4884,
  WM_BACKUP_DIR_CHANGED = 4885,
  WM_BACKUP_DIR_MISSING = 4886,
};
