#pragma once

#include <string>

#include "plat/WinTypes.h"

// Records of the settings codes. The host owns them; the file-manager module fills them. A
// reply record must stay alive until its answer: the module posts (hWnd, uMsg, the record's
// address, 0) from a service thread and the host reads the record when it handles that.

// l of Sync 1090: the user's settings.
struct tagUserSettingsRecord {
  std::wstring passId;
  std::wstring unifiedId;  // the unified account identifier, else passId
  std::wstring account;
  std::wstring downloadPath;
  unsigned char autoRun = 0;
  unsigned char showSuspension = 0;
  unsigned char transferTips = 0;
  unsigned char backupPhoto = 0;
  int userLevel = -1;
  std::wstring usedBrz;
  std::wstring totalBrz;
};

// l of Notify 1091 (the service setting) and 1092 (only nResult of the change is written).
struct tagSvcSettingReply {
  int nResult = 0;
  plat::HWND hWnd = nullptr;
  plat::UINT uMsg = 0;
  std::wstring totalSpace;
  std::wstring usedSpace;
  std::wstring spaceText;
  int spaceValue = 0;
  int loginNotify = -1;  // 0 or 1 as the service answered, -1 for anything else
};

// w of Notify 1092: which settings changed, then the new download folder and the new values.
struct tagChangedSettings {
  unsigned char autoRunChanged = 0;
  unsigned char suspensionChanged = 0;
  unsigned char svcSettingChanged = 0;
  unsigned char downloadPathChanged = 0;
  unsigned char transferTipsChanged = 0;
  unsigned char backupPhotoChanged = 0;
  std::wstring downloadPath;
  unsigned char autoRun = 0;
  unsigned char showSuspension = 0;
  unsigned char svcSetting = 0;
  unsigned char transferTips = 0;
  unsigned char backupPhoto = 0;
};

// l of Notify 1094 and 1138: the user's level in values[1].
struct tagRankReply {
  int nResult = 0;
  plat::HWND hWnd = nullptr;
  plat::UINT uMsg = 0;
  int values[4] = {};
};
