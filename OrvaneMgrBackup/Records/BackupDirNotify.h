#pragma once

#include <list>
#include <string>

// One failed item shown with its folder.
struct BackupFailItem {
  std::wstring name;
  std::wstring path;
  std::wstring error;
};

// A folder notice to the backup window (messages 4880 to 4886): made by the sender, owned by
// the window once posted.
struct tagBackupDirNotify {
  std::wstring strDirName;  // last component of the local path
  std::wstring strLocalPath;
  std::list<BackupFailItem> listFailItem;
  std::wstring strBackupTime;  // time of the last finished backup
  int nShowState = 0;          // ConvertDirState of the folder state
  int nPercent = -1;           // 0 to 100; -1 not set
  int nRemainCount = -1;       // files still to back up; -1 not set
};
