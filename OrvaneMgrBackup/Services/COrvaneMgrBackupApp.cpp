/*
 * Gives the backup engine its shared services: creating cloud folders, file MD5s, notices to the
 * window, stored settings and time texts. Folder creation runs in two layers, an outer retry loop
 * around a single attempt that may also rename the new folder. The setup must bring the transfer
 * and catalogue services, which are used unchecked, while the window, the store and the folder
 * callback may be absent.
 */
#include "Services/COrvaneMgrBackupApp.h"

#include <sys/stat.h>

#include <ctime>

#include "Database/Backup/CBackupDB.h"
#include "Database/ConfigValue.h"
#include "Log/Log.h"
#include "Services/IBackupCatalog.h"
#include "Services/IBackupWindow.h"
#include "Tool/FileMd5.h"
#include "Transfer/ITransferService.h"
#include "plat/Format.h"
#include "plat/Text.h"

namespace {

std::wstring TimeText(int year, int month, int day, int hour, int minute, int second) {
  return plat::Format(L"%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

}  // namespace

std::wstring MakeBackupDeviceId(const std::wstring& deviceId) {
  if (deviceId.empty()) return {};
  // "ABCD12345678" becomes "ABCD12342014"; an id shorter than four characters becomes just "2014".
  return deviceId.size() < 4 ? std::wstring(L"2014") : deviceId.substr(0, deviceId.size() - 4) + L"2014";
}

std::wstring TimeToString(std::int64_t time) {
  const std::time_t stamp = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&stamp, &local);
  return TimeText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

COrvaneMgrBackupApp::COrvaneMgrBackupApp(BackupAppSetup setup, plat::Clock& clock)
    : setup_(std::move(setup)), clock_(clock) {}

std::wstring COrvaneMgrBackupApp::NowText() const {
  const plat::SYSTEMTIME now = clock_.LocalTime();
  return TimeText(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

int COrvaneMgrBackupApp::CreateServerDir(const std::wstring& name, const std::wstring& parentId,
                                         tagCreateCatalogRet& ret, const std::wstring& mode) {
  if (name.empty() || parentId.empty()) return -1;
  // Each failure but the last is followed by a pause of kCreateRetryMs. A stop request is looked
  // at only after a failed attempt, so the first attempt is made in any case. A failed rename
  // counts as a failure too, and the next round then asks for the folder again.
  for (int attempt = 1;; ++attempt) {
    const int result = TryCreateServerDir(name, parentId, ret, mode);
    if (result == 0) {
      // Filled in before the callback runs, so that the receiver gets a parent id even when the
      // service returned none.
      if (ret.catalogInfo.parentCatalogID.empty()) ret.catalogInfo.parentCatalogID = parentId;
      if (setup_.folderCreated) setup_.folderCreated(ret.catalogInfo);
      return 0;
    }
    if (attempt >= kCreateAttempts || StopRequested()) return result;
    clock_.Sleep(kCreateRetryMs);
  }
}

int COrvaneMgrBackupApp::TryCreateServerDir(const std::wstring& name, const std::wstring& parentId,
                                            tagCreateCatalogRet& ret, const std::wstring& mode) {
  constexpr const wchar_t* kFunction = L"COrvaneMgrBackupApp::CreateServerDir";
  tagCreateCatalogParam param;
  param.parentCatalogID = parentId;
  param.newCatalogName = name;
  param.ownerMSISDN = setup_.account;
  param.manualRename = mode;
  param.bIgnoreEvent = true;
  param.deviceID = setup_.deviceId;
  tagCreateCatalogRet created;
  const int result = setup_.transfer->SyncCreateCatalogExt(param, created);
  if (result != 0) {
    MGR_LOG(CLog::kError, kFunction, L"创建云端目录失败！iRet:[%d],name:[%s]", result, name);
    return result;
  }
  // Handed out before the name check, so ret describes the created folder even when the rename
  // below fails.
  ret = created;
  // Only mode "2" insists on the requested name; in other modes a differing name from the service
  // is accepted and stays in ret.
  if (mode != L"2" || created.catalogInfo.catalogName == name) return 0;
  tagUpdateCatalogInfoParam rename;
  rename.MSISDN = setup_.account;
  rename.catalogID = created.catalogInfo.catalogID;
  rename.catalogName = name;
  rename.bIgnoreEvent = true;
  tagUpdateCatalogInfoRet renamed;
  const int renameResult = setup_.catalog->SyncUpdateCatalogInfo(rename, renamed);
  if (renameResult == 0) {
    ret.catalogInfo.catalogName = name;
    return 0;
  }
  MGR_LOG(CLog::kError, kFunction,
          L"创建云端目录发现两端文件名不一致，重命名云端失败！iRet:[%d],LocalName:[%s],RemoteName:[%s]", renameResult,
          name, created.catalogInfo.catalogName);
  return renameResult;
}

int COrvaneMgrBackupApp::CalculateMD5(const std::wstring& path, std::wstring& md5, const std::atomic<bool>* stop) {
  constexpr const wchar_t* kFunction = L"COrvaneMgrBackupApp::CalculateMD5";
  struct stat info {};
  // Checked first so that a path that cannot be reached gets its own log line and -1, apart from a
  // failure of the calculation.
  if (stat(plat::ToUtf8(path).c_str(), &info) != 0) {
    MGR_LOG(CLog::kError, kFunction, L"文件不存在！Path:[%s]", path);
    return -1;
  }
  const int result = GetFileMd5Hex(path, md5, stop);
  if (result != 0) MGR_LOG(CLog::kError, kFunction, L"计算文件MD5值失败！iCore:[%d],Path:[%s]", result, path);
  return result;
}

// Takes the notice over in either case: without a window it is freed here and the answer is false.
bool COrvaneMgrBackupApp::PostMsgToWnd(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) {
  return setup_.window != nullptr && setup_.window->Post(message, code, std::move(notice));
}

bool COrvaneMgrBackupApp::GetConfig(const std::wstring& name, std::wstring& value) {
  // Cleared first, so a caller never keeps an old value after a false answer.
  value.clear();
  if (setup_.db == nullptr) return false;
  tagConfigItem item;
  item.name = name;
  if (!static_cast<IConfigT&>(*setup_.db).Select(item)) return false;
  value = item.value;
  return true;
}

bool COrvaneMgrBackupApp::SetConfig(const std::wstring& name, const std::wstring& value) {
  return setup_.db != nullptr && configvalue::Write(*setup_.db, name, value);
}
