/*
 * Carries one download element from its record to a file or folder on disk. Run sends folders to
 * CreateDirTask and files to DownloadFile, which tries the ways that need no transfer first and
 * calls StartTransfer last. A started transfer is followed by QueryProcess, which ends it through
 * MoveDownloadFile. The outcome is left in Succeeded, Finished and ProgressDelta rather than in
 * Run's return value. Writes to Element's fields are made under ElementLock, and new files are
 * created so that a name taken meanwhile shows as EEXIST and another one is tried.
 */
#include "Transport/TransportDownloadTask/CTransportDownloadTask.h"

#include <cerrno>

#include "Database/ITaskElementT.h"
#include "Tool/FileMd5.h"
#include "Tool/FileMd5Stream.h"
#include "Transfer/FileTaskInfo.h"
#include "Transfer/ITransferService.h"
#include "Transport/Records/TaskKind.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportDownloadTask/DownloadFiles.h"
#include "Transport/TransportDownloadTask/DownloadNames.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"

namespace {

// An element with this digest is handled as empty even when its TotalSize is not 0.
const wchar_t kEmptyMd5[] = L"D41D8CD98F00B204E9800998ECF8427E";
constexpr plat::DWORD kHiddenAttribute = 2;

bool Exists(const std::wstring& path) { return PathExists(path); }

// These errors mean that the place itself cannot be written to, and lead to RefuseLocalFolder.
// Others, such as a full disk, remain ordinary failures.
bool IsDenied(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

CTransportDownloadTask::CTransportDownloadTask(ITransportHost& host, ITransferService& service)
    : CTransportTask(host, service), tempDigest_(std::make_unique<FileMd5Stream>()) {}

CTransportDownloadTask::~CTransportDownloadTask() {
  ReleaseRequest();
  // Only a deleted element loses its temporary file; in other states it stays, so that a later run
  // can resume from its size.
  if (Element.State == TASK_STATE_DELETED && Kind == TASK_KIND_FILE_DOWNLOAD) {
    const std::wstring temp = TempPath();
    if (!temp.empty()) RemoveFile(temp);
  }
}

std::wstring CTransportDownloadTask::FinalPath() const {
  const std::wstring name = SafeLocalName(Element.ElementName);
  // The parts are joined without a separator, so ElementPath has to end with one. Callers must
  // test for the empty result before touching the disk.
  return name.empty() ? name : Element.ElementPath + name;
}

std::wstring CTransportDownloadTask::TempPath() const {
  return TempDownloadPath(Element.ElementPath, Element.ElementId);
}

// Returns true in each case, also when BeginRun declines; callers learn the outcome from Finished
// and Succeeded.
bool CTransportDownloadTask::Run() {
  if (!BeginRun()) return true;
  WriteElementRow();
  if (Kind == TASK_KIND_LOCAL_FOLDER) {
    CreateDirTask();
  } else {
    DownloadFile();
  }
  return true;
}

// True means that the file is in place or that a transfer has begun; only Finished tells the two
// apart. The steps run from cheap to costly, and the transfer comes last.
bool CTransportDownloadTask::DownloadFile() {
  const std::wstring finalPath = FinalPath();
  const std::wstring tempPath = TempPath();
  if (finalPath.empty() || tempPath.empty()) {
    TMGR_LOG(CLog::kError, L"CTransportDownloadTask::DownloadFile", L"下载文件名不可用！%s", GetFullPath());
    RefuseName();
    return false;
  }
  // When the empty file cannot be created, the element goes on through the ordinary steps below.
  if ((Element.TotalSize == 0 || SameMd5Hex(Element.Md5, kEmptyMd5)) && CreateEmptyDownload(finalPath)) return true;
  // Once existingMd5_ is known, an earlier call has already digested the file under the final
  // name, and the search is not repeated.
  if (existingMd5_.empty()) {
    const int found = AcceptIdenticalLocalFile(finalPath);
    if (found != 0) {
      Finished = true;
      return found > 0;
    }
  }
  if (PathExists(tempPath)) {
    const std::int64_t size = SizeOfFile(tempPath);
    {
      std::lock_guard<std::mutex> hold(ElementLock);
      Element.CompletedSize = size < 0 ? 0 : size;
    }
    // With a TotalSize of 1000, a temporary file of 400 bytes is resumed at 400, one of 1000 is
    // checked and moved, and one of 1200 fails the size check and is removed. After a mismatch
    // this run still ends as finished without success.
    if (size > 0 && size >= Element.TotalSize) {
      const int same = CompleteTempMatches(tempPath);
      if (same > 0 && MoveDownloadFile()) {
        Succeeded = true;
        TMGR_LOG(CLog::kInfo, L"CTransportDownloadTask::DownloadFile", L"本地文件和服务器文件摘要值一样，下载成功。%s",
                 GetFullPath());
      }
      Finished = true;
      return Succeeded;
    }
    if (Element.TaskIndex == 1 && Item != nullptr) Item->SetCompletedSize(size);
  } else {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.CompletedSize = 0;
  }
  if (CopySameContent(finalPath)) return true;
  return StartTransfer(tempPath);
}

bool CTransportDownloadTask::CreateEmptyDownload(const std::wstring& finalPath) {
  TMGR_LOG(CLog::kInfo, L"CTransportDownloadTask::DownloadFile", L"0KB文件下载直接创建，不走SDK，%s", GetFullPath());
  for (;;) {
    const std::wstring target = FirstFreeName(finalPath, Exists);
    if (target.empty()) return false;
    if (CreateEmptyFile(target)) {
      SetDisplayName(target, finalPath, false);
      Succeed(0, true);
      return true;
    }
    // EEXIST means that the name was taken between the look-up and the creation, so the search
    // starts again; any other error ends it.
    if (errno != EEXIST) return false;
  }
}

// Tries the final name, then the numbered names from 1 upwards, and stops at the first name that
// does not exist. A match behind such a gap is not found.
int CTransportDownloadTask::AcceptIdenticalLocalFile(const std::wstring& finalPath) {
  std::wstring path = finalPath;
  for (int n = 1; PathExists(path); path = MakeNumberedName(finalPath, n++)) {
    // Comparing sizes first avoids reading whole files that cannot match.
    if (SizeOfFile(path) != Element.TotalSize) continue;
    std::wstring md5;
    if (GetFileMd5Hex(path, md5, &StopRequested) == -2) return -1;
    if (path == finalPath) existingMd5_ = md5;
    if (!SameMd5Hex(md5, Element.Md5)) continue;
    SetDisplayName(path, finalPath, false);
    Succeed(Element.TotalSize, true);
    return 1;
  }
  return 0;
}

// A complete temporary file counts only with the content asked for: a known digest must
// match, and without one its size must be exact. Anything else is removed, so that the
// next run downloads afresh instead of failing on the same file again.
int CTransportDownloadTask::CompleteTempMatches(const std::wstring& tempPath) {
  bool same = SizeOfFile(tempPath) == Element.TotalSize;
  if (same && !Element.Md5.empty()) {
    std::wstring md5;
    // A stop returns before the removal below, so the complete file is kept for the next run.
    if (GetFileMd5Hex(tempPath, md5, &StopRequested) == -2) return -1;
    same = SameMd5Hex(md5, Element.Md5);
  }
  if (same) return 1;
  TMGR_LOG(CLog::kError, L"CTransportDownloadTask::DownloadFile", L"临时文件与云端文件不一致，删除后重新下载。%s",
           GetFullPath());
  RemoveFile(tempPath);
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.CompletedSize = 0;
  return 0;
}

// Looks for a finished element of the same item with the same digest and copies its file. The
// lambda gives the table a means to digest a file on disk. False lets DownloadFile go on to the
// transfer.
bool CTransportDownloadTask::CopySameContent(const std::wstring& finalPath) {
  if (Element.Md5.empty()) return false;
  tagTaskElementInfo row;
  row.TASK_ITEM_ID = Element.TaskItemId;
  row.MD5 = Element.Md5;
  const auto fileMd5 = [](const std::string& path, std::wstring& md5) {
    return GetFileMd5Hex(plat::FromUtf8(path), md5, nullptr) == 0;
  };
  if (!host_.TaskElementTable().GetFinishedByMd5(row, fileMd5) || row.ELEMENT_PATH.empty()) return false;
  const std::wstring source = row.ELEMENT_PATH + row.ELEMENT_NAME;
  for (;;) {
    const std::wstring target = FirstFreeName(finalPath, Exists);
    SetDisplayName(target, finalPath, true);
    if (!target.empty() && CopyToNewFile(source, target)) break;
    // errno counts only when a copy was attempted, hence the test for an empty target first.
    if (!target.empty() && errno == EEXIST) continue;
    TMGR_LOG(CLog::kError, L"CTransportDownloadTask::DownloadFile", L"直接复制失败！LastError: %d, %s", errno,
             GetFullPath());
    return false;
  }
  Succeed(Element.TotalSize, true);
  TMGR_LOG(CLog::kInfo, L"CTransportDownloadTask::DownloadFile",
           L"任务项中已经存在下载完成的相同内容文件，直接复制。%s", GetFullPath());
  return true;
}

// Prepares the request and the transfer record, then asks the service to start. On success
// Finished stays unset, since the polls in QueryProcess complete the element.
bool CTransportDownloadTask::StartTransfer(const std::wstring& tempPath) {
  ReleaseRequest();
  DOWNLOADPARA para;
  para.MSISDN = service_.CurrentAccount();
  para.contentID = Element.ElementId;
  para.operation = 0;
  para.fileVersion = L"-1";
  const bool area = Element.Conflict == CONFLICT_SHARE || Element.Conflict == CONFLICT_SUBSCRIPTION;
  para.path = area ? Element.TaskUrl : Element.SharePath;
  para.bIgnoreEvent = true;

  tagMakeDownloadFileHttpHeaderParam headerPara;
  headerPara.rangeStart = std::to_wstring(Element.CompletedSize);
  // The end of the range is inclusive: resuming at 400 of 1000 bytes asks for 400 to 999.
  headerPara.rangeEnd = Element.TotalSize > 0 ? std::to_wstring(Element.TotalSize - 1) : L"0";
  tagMakeDownloadFileHttpHeaderRet header;
  service_.MakeDownloadFileHttpHeader(headerPara, header);
  // Progress is counted from the resume position, so bytes of an earlier run are not added twice.
  // The digest, however, must cover the whole file and starts afresh, with the rewind count back
  // at 0 for the new record.
  lastPosition_ = Element.CompletedSize;
  tempDigest_->Reset();
  digestRewinds_ = 0;

  // The folder must exist before the record is made, because making it opens the temporary file.
  Untils::CreateFileDir(tempPath);
  std::unique_ptr<tagTaskInfo> request = NewFileTaskInfo(tempPath, false, kHiddenAttribute);
  request->m_strHeader = header.strHeader;
  request->SetResumePos(static_cast<plat::UINT64>(Element.CompletedSize));
  // A record that could not open its file already carries a failure flag, and the service is then
  // not called.
  int result = (request->GetState() & (STATUS_FAILED | STATUS_ERROR)) ? -1 : 0;
  if (request->OpenError() == plat::ERROR_ACCESS_DENIED) RefuseLocalFolder();
  if (result == 0) {
    TMGR_LOG(CLog::kInfo, L"CTransportDownloadTask::DownloadFile", L"调用pcDownloadFileRequest开始文件下载，%s",
             GetFullPath());
    result = service_.DownloadFileRequest(para, request.get());
  }
  if (result != 0) {
    FailForService(result);
    // The record is destroyed before DropEmptyTemp, which may remove the very file it was made
    // for.
    request.reset();
    DropEmptyTemp();
    Finished = true;
    TMGR_LOG(CLog::kError, L"CTransportDownloadTask::DownloadFile", L"调用pcDownloadFileRequest失败！IRet = %d，%s",
             result, GetFullPath());
    return false;
  }
  // Ownership passes to Request only after the service accepted the call; from here QueryProcess
  // acts on it, and ReleaseRequest gives it up.
  Request = request.release();
  return true;
}

// A failed run leaves no empty temporary file behind: nothing in it is worth resuming.
void CTransportDownloadTask::DropEmptyTemp() {
  const std::wstring temp = TempPath();
  if (!temp.empty() && PathExists(temp) && SizeOfFile(temp) == 0) RemoveFile(temp);
}

bool CTransportDownloadTask::MoveDownloadFile() {
  const std::wstring finalPath = FinalPath();
  const std::wstring tempPath = TempPath();
  // A file of equal size under the final name may be the wanted one. If the digests agree, the
  // temporary file is removed instead of moved; if that removal fails, the move below is still
  // tried.
  if (PathExists(finalPath) && SizeOfFile(finalPath) == Element.TotalSize) {
    if (existingMd5_.empty()) GetFileMd5Hex(finalPath, existingMd5_, nullptr);
    std::wstring wanted = Element.Md5;
    // Without a digest from the server, the temporary file's own content is the measure.
    if (wanted.empty()) GetFileMd5Hex(tempPath, wanted, nullptr);
    if (SameMd5Hex(existingMd5_, wanted) && RemoveFile(tempPath)) {
      Succeeded = true;
      Finished = true;
      return true;
    }
  }
  const bool moved = MoveAside(tempPath, finalPath);
  Succeeded = moved;
  if (!moved && IsDenied(errno)) RefuseLocalFolder();
  if (!moved) {
    TMGR_LOG(CLog::kError, L"CTransportDownloadTask::MoveDownloadFile", L"下载文件时MoveFile失败！ErrorCode：%d，%s",
             errno, finalPath);
  }
  Finished = true;
  return moved;
}

// The first free name; another writer taking it first only moves on to the next one.
bool CTransportDownloadTask::MoveAside(const std::wstring& tempPath, const std::wstring& finalPath) {
  for (;;) {
    const std::wstring target = FirstFreeName(finalPath, Exists);
    if (target.empty()) return false;
    if (MoveNoReplace(tempPath, target)) {
      SetDisplayName(target, finalPath, false);
      return true;
    }
    // MoveDownloadFile reads errno after this return to tell a denied folder from other failures,
    // so nothing that changes it may come in between.
    if (errno != EEXIST) return false;
  }
}

bool CTransportDownloadTask::CreateDirTask() {
  const std::wstring path = FinalPath();
  if (path.empty()) {
    // An existing path counts as success, so running the element again does no harm.
    RefuseName();
  } else if (PathExists(path)) {
    Succeeded = true;
  } else {
    std::wstring parent = Untils::GetFileDir(path);
    // Drops the closing slash, turning "/home/docs/" into "/home/docs"; the size test keeps the
    // root "/" from becoming empty.
    if (parent.size() > 1 && parent.back() == L'/') parent.pop_back();
    if (!parent.empty() && !PathExists(parent)) {
      Untils::CreateDirRecursive(parent);
      TMGR_LOG(CLog::kInfo, L"CTransportDownloadTask::CreateDirTask", L"创建本地目录时父目录不存在，先创建。%s", path);
    }
    Succeeded = MakeFolder(path);
    if (!Succeeded && IsDenied(errno)) RefuseLocalFolder();
  }
  if (!Succeeded) {
    TMGR_LOG(CLog::kError, L"CTransportDownloadTask::CreateDirTask", L"创建本地目录失败！ErrorCode：%d，%s", errno,
             GetFullPath());
  }
  Finished = true;
  return Succeeded;
}

// A folder the user may not write in (or one on a read-only file system) fails for good,
// saying so: another run cannot mend it.
void CTransportDownloadTask::RefuseLocalFolder() {
  TMGR_LOG(CLog::kError, L"CTransportDownloadTask::DownloadFile", L"无权写入下载目录！%s", GetFullPath());
  FailForGood(L"无权写入下载目录");
  Fail(nullptr);
}

// A name no local file can have fails for good, saying so.
void CTransportDownloadTask::RefuseName() {
  const std::wstring refused = LocalNameRefusal(Element.ElementName);
  // The text is empty when the name itself is not refused, as when the id left TempPath empty;
  // then only the plain Fail applies.
  if (!refused.empty()) FailForGood(refused.c_str());
  Fail(nullptr);
}

// Ends an element that needed no transfer. The delta is what the progress gains: 0 for an empty
// file, TotalSize for one accepted or copied.
void CTransportDownloadTask::Succeed(std::int64_t delta, bool instant) {
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    if (instant) Element.TopSpeed = 1;
  }
  ProgressDelta = delta;
  Succeeded = true;
  Finished = true;
}

void CTransportDownloadTask::SetDisplayName(const std::wstring& path, const std::wstring& finalPath, bool always) {
  // DisplayName is left alone when the file got its expected name. CopySameContent passes true
  // because it sets the name before each attempt, and a later target must replace an earlier one.
  if (!always && path == finalPath) return;
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.DisplayName = NameOfPath(path);
}
