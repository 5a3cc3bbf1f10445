#include "Transport/TransportUploadTask/CTransportUploadTask.h"

#include "Database/ITaskElementT.h"
#include "Transfer/CloudNameRules.h"
#include "Transfer/LocalFileProbe.h"
#include "Transport/Records/TaskKind.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"

namespace {

constexpr const wchar_t* kPrepare = L"CTransportUploadTask::PrepareRun";
constexpr std::size_t kGzipListMax = 258;

bool IsVirtualId(const std::wstring& id) { return id.empty() || id.find(L"VID_") != std::wstring::npos; }


}  // namespace

CTransportUploadTask::CTransportUploadTask(ITransportHost& host, ITransferService& service)
    : CTransportTask(host, service) {}

CTransportUploadTask::~CTransportUploadTask() { ReleaseRequest(); }

bool CTransportUploadTask::PrepareRun() {
  RefreshParentFromRow();
  const std::wstring path = GetFullPath();
  const int missing = CheckLocalPath(path);
  if (missing != LOCAL_FILE_OK) {
    RefuseLocalFile(missing, kPrepare, path);
    return false;
  }
  const int opened = ProbeLocalFile(path);
  if (opened == LOCAL_FILE_DENIED || opened == LOCAL_FILE_IN_USE || opened == LOCAL_FILE_PATH_TOO_LONG) {
    RefuseLocalFile(opened, kPrepare, path);
    return false;
  }
  if (opened != LOCAL_FILE_OK) {
    Fail(nullptr);
    return false;
  }
  // A name the cloud refuses fails here with the character it refuses, before any request.
  if (const std::wstring refused = CloudNameRefusal(Element.ElementName); !refused.empty()) {
    TMGR_LOG(CLog::kError, kPrepare, L"云端不接受该名称：%s，%s", refused, path);
    Fail(refused.c_str());
    return false;
  }
  if (Element.IsDirectory == 0) gzip_ = IsGzip(path);
  return true;
}

// A folder task of the same item may have made the parent folder since the item was queued:
// the item tells what it wrote into the rows below it, else the row is read.
void CTransportUploadTask::RefreshParentFromRow() {
  if (!IsVirtualId(Element.ParentId)) return;
  std::wstring parentId, sharePath;
  if (Item != nullptr && Item->FolderParent(Element.ElementPath, parentId, sharePath)) {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.ParentId = std::move(parentId);
    Element.SharePath = std::move(sharePath);
    return;
  }
  tagTaskElementInfo row;
  row.TASK_ITEM_ID = Element.TaskItemId;
  row.ELEMENT_PATH = Element.ElementPath;
  row.ELEMENT_NAME = Element.ElementName;
  if (!host_.TaskElementTable().GetByItemPathName(row)) return;
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.ParentId = row.PARENT_ID;
  Element.SharePath = row.SHAREPATH;
}

bool CTransportUploadTask::IsGzip(const std::wstring& path) {
  if (path.empty()) return false;
  std::wstring dir;
  if (!Untils::GetModuleDir(dir)) return false;
  const std::wstring ini = dir + L"/sdkconfig.ini";
  if (plat::IniGetInt(ini, L"SDK", L"IsCompressHttp", 0) != 1) return false;
  const std::wstring ext = Untils::GetFileExt(path);
  if (ext.empty()) return false;
  const std::wstring list = plat::IniGetString(ini, L"SDK", L"Gzip").substr(0, kGzipListMax);
  if (list.find(ext) == std::wstring::npos) return false;
  TMGR_LOG(CLog::kInfo, L"CTransportUploadTask::IsGzip", L"需要压缩上传，%s", path);
  return true;
}

bool CTransportUploadTask::Run() {
  if (!BeginRun()) return true;
  if (IsVirtualId(Element.ParentId)) {
    TMGR_LOG(CLog::kError, L"CTransportUploadTask::Run", L"云端父目录不存在，ParentId：%s，ElementPath：%s",
             Element.ParentId, Element.ElementPath);
    Fail(L"云端文件夹创建失败");
    return false;
  }
  // A file's row is first written once the service took its announcement (the task to
  // resume from) or at its commit; until then it stays queued in the row, which a restart
  // takes up the same way as a running one.
  if (Kind == TASK_KIND_FILE_UPLOAD) return UploadFile();
  WriteElementRow();
  if (Kind == TASK_KIND_CLOUD_FOLDER) return CreateServerDirTask();
  Finished = true;
  return false;
}

bool CTransportUploadTask::IsOpenFolder(const TaskElementRecord& element) const {
  return Kind == TASK_KIND_CLOUD_FOLDER && element.State == TASK_STATE_DONE && element.PendingFiles > 0;
}

void CTransportUploadTask::SaveProgress(int /*unused*/) {
  WriteElementRow();
  int itemState = TASK_STATE_RUNNING;
  if (Item != nullptr) {
    Item->UpdateProgress(*this);
    itemState = Item->State();
  }
  const TaskElementRecord element = CopyElement();
  if (IsOpenFolder(element) || itemState == TASK_STATE_DELETED || CommitFollows) return;
  host_.PublishElementState(element);
}

// The item is let go by whoever saw it finish; a paused item stays with the pause, which
// hands it back to the dispatch queue.
void CTransportUploadTask::CommitTaskElement() {
  TMGR_LOG(CLog::kInfo, L"CTransportUploadTask::CommitTaskElement", L"提交上传任务，Status：%d, %s", Element.State,
           GetFullPath());
  if (Item == nullptr) return;
  DropEmptyCopy();
  const auto reportSpace = [this] {
    if (Element.State == TASK_STATE_DONE && Element.InCache == 1) host_.ReportSpaceChange(Element.TotalSize, false);
  };
  const auto publish = [this](const TaskElementRecord& element) {
    if (IsOpenFolder(element)) return;
    host_.PublishElementState(element);
    const bool deleted = element.State == TASK_STATE_DELETED && Kind == TASK_KIND_FILE_UPLOAD;
    if (deleted && IsNamesTakenConflict(element.Conflict)) host_.DeleteTaskElementCache(element);
  };
  if (!CommitToItem(*Item, false, reportSpace, publish)) return;
  TMGR_LOG(CLog::kInfo, L"CTransportUploadTask::CommitTaskElement", L"上传任务项完成后被释放，TaskItemId：%d",
           Element.TaskItemId);
}

// A file the destination did not hold when it was queued, announced and then not sent:
// the service may list it empty.
void CTransportUploadTask::DropEmptyCopy() {
  const TaskElementRecord element = CopyElement();
  if (Kind != TASK_KIND_FILE_UPLOAD || IsNamesTakenConflict(element.Conflict)) return;
  if (element.State == TASK_STATE_FAILED || element.State == TASK_STATE_DELETED) host_.DropEmptyCloudCopy(element);
}
