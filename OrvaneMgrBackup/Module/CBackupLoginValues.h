#pragma once

#include <string>

// The log-in values the backup module keeps for the engine: set by CreateObject (account,
// catalogue-ID prefix) and by Sync 1063 (device id) on the host's thread before the engine
// starts, only read afterwards.
class CBackupLoginValues {
 public:
  static constexpr const wchar_t* kProductWord = L"OrvaneMgr";
  static constexpr const wchar_t* kRootSuffix = L"00019700101000000001";

  // Stores the account, the prefix and the root folder id (prefix + kRootSuffix); a later
  // call overwrites them.
  void SetLogin(const wchar_t* account, const wchar_t* prefix);
  // Stores the backup device id made from the log-in's (last four characters "2014"); 1
  // for a non-empty id, 0 for an empty or null one (the stored id becomes empty).
  int SetDeviceId(const wchar_t* deviceId);

  const std::wstring& Account() const { return account_; }
  const std::wstring& Prefix() const { return prefix_; }
  const std::wstring& RootId() const { return rootId_; }
  const std::wstring& DeviceId() const { return deviceId_; }

 private:
  std::wstring account_;
  std::wstring prefix_;
  std::wstring rootId_;
  std::wstring deviceId_;
};

// Whether the device photo backup is on for the account: [ORVANETRAY] BackupPhoto of
// <documents data folder>/<account>/OrvaneSet.ini equal to "1"; an absent key counts as "1",
// a present empty one as off.
bool IsPhotoBackupOn(const std::wstring& dataDir, const std::wstring& account);
