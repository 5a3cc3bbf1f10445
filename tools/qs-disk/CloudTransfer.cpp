/*
 * Moves file bytes between a local path and the cloud disk. Put announces the file's size and MD5
 * and sends data only if the reply asks for it; Get downloads into a part file and then renames
 * it. Both start a task record through the SDK, and WaitTask turns its final state into a result.
 * The task is a local variable, so once started it has to be waited for before it goes out of
 * scope.
 */
#include "CloudTransfer.h"

#include <cstdint>
#include <memory>

#include "QuorelSdk/SdkContent.h"
#include "QuorelSdk/SdkOffline.h"
#include "QuorelSdk/SdkTransfer.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"

namespace {

constexpr char kPartSuffix[] = ".part";

std::wstring Md5Of(const std::string& path) {
  // Room for the 32 hex digits of an MD5 and the terminating null.
  wchar_t digest[33] = {};
  Md5CalFile(plat::FromUtf8(path).c_str(), digest);
  return digest;
}

std::wstring DataHeader(const std::wstring& account, const std::wstring& name, std::uint64_t size,
                        const std::wstring& taskId) {
  tagMakeUploadFileHttpHeaderParam param;
  param.account = account;
  param.fileName = name;
  param.rangeType = L"0";
  param.rangeStart = L"0";
  param.rangeEnd = std::to_wstring(size - 1);
  param.contentSize = std::to_wstring(size);
  param.contentLength = param.contentSize;
  param.uploadTaskID = taskId;
  tagMakeUploadFileHttpHeaderRet ret;
  makeUploadFileHttpHeader(param, ret);
  return ret.strHeader;
}

// Waits for the task's transfer to end; 0 when it succeeded.
int WaitTask(tagTaskInfo& task, unsigned* state) {
  task.WaitFinished(plat::INFINITE);
  *state = task.GetState();
  // The state is a set of flags, so success is tested as a bit, not by equality.
  return (*state & STATUS_SUCC) != 0 ? 0 : CloudTransfer::kTransferFailed;
}

}  // namespace

int CloudTransfer::Put(const std::string& localPath, const CloudEntry& folder, const std::wstring& name,
                       unsigned* state) const {
  plat::UINT64 size = 0;
  if (plat::GetFileSize64(localPath, &size) != 0) return kLocalFile;
  tagUploadContentInfo info;
  info.contentName = name;
  info.contentSize = std::to_wstring(size);
  info.digest = Md5Of(localPath);
  tagPcUploadFileRequestParam param;
  param.ownerMSISDN = disk_.Account();
  param.fileCount = L"1";
  param.totalSize = info.contentSize;
  param.uploadContentList = {info};
  param.parentCatalogID = folder.id;
  param.manualRename = L"2";
  tagPcUploadFileRequestRet ret;
  if (int rc = SyncUploadFileRequest(param, ret)) return rc;
  // Only the first entry matters, as one file was announced. When no bytes are wanted this is
  // already success, and *state keeps the caller's value.
  if (ret.vecNewContentIDList.empty() || ret.vecNewContentIDList[0].isNeedUpload != 1) return 0;
  tagTaskInfo task(plat::FromUtf8(localPath), 0, 1, 128);
  task.m_strUrl = ret.redirectionUrl;
  task.m_strHeader = DataHeader(disk_.Account(), name, size, ret.uploadTaskID);
  if (uploadFile(&task) != 0) return kTransferFailed;
  return WaitTask(task, state);
}

int CloudTransfer::Get(const CloudEntry& file, const std::string& localPath, unsigned* state) const {
  const std::string part = localPath + kPartSuffix;
  plat::RemoveFile(part);
  int result = 0;
  {
    // The inner block destroys the task before the part file is renamed or deleted below.
    tagTaskInfo task(plat::FromUtf8(part), 0, 0, 128);
    tagMakeDownloadFileHttpHeaderRet header;
    makeDownloadFileHttpHeader({}, header);
    task.m_strHeader = header.strHeader;
    DOWNLOADPARA param;
    param.MSISDN = disk_.Account();
    param.contentID = file.id;
    result = pcDownloadFileRequest(param, &task);
    if (result == 0) result = WaitTask(task, state);
  }
  // localPath is replaced only here, after a successful transfer, so a failed download leaves an
  // existing file as it was.
  if (result == 0 && plat::MoveFileReplace(part, localPath) != 0) result = kLocalFile;
  if (result != 0) plat::RemoveFile(part);
  return result;
}
