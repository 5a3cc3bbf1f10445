#pragma once

#include <atomic>
#include <string>

#include "PlugInContract/SettingsRecords.h"
#include "Settings/CSettingFile.h"
#include "Settings/ISettingsService.h"

class ISettingsSession;

// The user's settings for the host's settings dialog and tray: the per-user settings file,
// the autostart entry and the download folder of the user store, and the two service
// requests (service setting, user level) whose answers are posted to the host's reply
// records: (hWnd, uMsg, the record's address, 0), nothing when the record or its window is
// null.
//
// Each request kind keeps the last reply record given to it; an answer goes to the record
// in its slot when it arrives, so the host keeps a record alive until its answer. Requests
// run on the host's UI thread, answers on service threads; the slots are atomic and the
// answers touch only their record, the settings file and the host window (by posting).
class CUserSettings {
 public:
  // The process's requester, made by the first call that gives session and service (both
  // must outlive the process's use of it); null before that. Never destroyed.
  static CUserSettings* GetInstance(ISettingsSession* session = nullptr, ISettingsService* service = nullptr);

  // The session and service must outlive the object and every answer it awaits.
  CUserSettings(ISettingsSession& session, ISettingsService& service);
  CUserSettings(const CUserSettings&) = delete;
  CUserSettings& operator=(const CUserSettings&) = delete;

  // Query 1090. The space figures are those the main window shows when they are known,
  // else the last ones stored in the settings file.
  void FillUserSettings(tagUserSettingsRecord& record);
  // Notification 1091: asks the service for its setting; nothing for a null reply.
  void RequestServiceSettings(tagSvcSettingReply* reply);
  // Notification 1092: applies each flagged change (autostart, download folder, transfer
  // tips, photo backup, floating window, service setting, in this order); only the
  // service-setting change is answered, in reply (null for a change without it).
  void ApplyUserSetting(const tagChangedSettings* change, tagSvcSettingReply* reply);
  // Notifications 1138 and 1094: the user's level, into the first or the second slot.
  void RequestUserRankInfo(tagRankReply* reply);
  void RequestUserRankInfo2(tagRankReply* reply);

  std::wstring GetDownloadPath();
  void SetDownloadPathConfig(std::wstring folder);
  const CSettingFile& File() const { return file_; }

 private:
  void QueryServiceSettings();
  void ChangeServiceSetting(bool on);
  void QueryUserRankInfo(std::atomic<tagRankReply*>& slot, ISettingsService::RankAnswer answer);
  void AnswerRank(std::atomic<tagRankReply*>& slot, int result, const UserRankInfo& info);

  static void OnSvcSetting(int result, const tagGetSvcSettingRes& record);
  static void OnSetSvcSetting(int result, const tagSetSvcSettingRes& record);
  static void OnRank(int result, const UserRankInfo& info, void* userData);
  static void OnRank2(int result, const UserRankInfo& info, void* userData);

  ISettingsSession& session_;
  ISettingsService& service_;
  const CSettingFile file_;
  std::atomic<tagSvcSettingReply*> svcSlot_{nullptr};
  std::atomic<tagSvcSettingReply*> changeSlot_{nullptr};
  std::atomic<tagRankReply*> rankSlot_{nullptr};
  std::atomic<tagRankReply*> rankSlot2_{nullptr};
};
