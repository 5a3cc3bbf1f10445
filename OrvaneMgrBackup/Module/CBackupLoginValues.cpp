/*
 * Keeps the log-in texts, storing an empty text for a null one, and reads the account's photo
 * switch afresh from its ini file on each call.
 */
#include "Module/CBackupLoginValues.h"

#include "Services/COrvaneMgrBackupApp.h"
#include "plat/Ini.h"

void CBackupLoginValues::SetLogin(const wchar_t* account, const wchar_t* prefix) {
  account_ = account != nullptr ? account : L"";
  prefix_ = prefix != nullptr ? prefix : L"";
  // Uses the prefix stored just above, so the order of these lines matters.
  rootId_ = prefix_ + kRootSuffix;
}

int CBackupLoginValues::SetDeviceId(const wchar_t* deviceId) {
  deviceId_ = MakeBackupDeviceId(deviceId != nullptr ? deviceId : L"");
  return deviceId_.empty() ? 0 : 1;
}

bool IsPhotoBackupOn(const std::wstring& dataDir, const std::wstring& account) {
  const std::wstring file = dataDir + L"/" + account + L"/OrvaneSet.ini";
  wchar_t value[21] = {};
  plat::GetPrivateProfileStringW(L"ORVANETRAY", L"BackupPhoto", L"1", value, 21, file.c_str());
  return std::wstring(value) == L"1";
}
