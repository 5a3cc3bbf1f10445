// The cloud folder of a folder upload's element (kind 4).
#include "Database/ITaskElementT.h"
#include "Transfer/ITransferService.h"
#include "Transfer/UploadResultCodes.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportUploadTask/CTransportUploadTask.h"
#include "plat/Text.h"

using namespace upload_codes;

namespace {

constexpr const wchar_t* kCreate = L"CTransportUploadTask::CreateServerDirTask";

// The folder that holds a cloud path of ids: everything before its last "/".
std::wstring ParentPath(const std::wstring& path) {
  // "a/b/c" gives "a/b"; a path without a slash comes back whole.
  const std::size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(0, slash);
}

}  // namespace

// The return value carries no result: Finished is set on every way out, and Succeeded becomes true
// only at the end of OnFolderCreated.
bool CTransportUploadTask::CreateServerDirTask() {
  const std::wstring full = GetFullPath();
  tagCreateCatalogParam param;
  param.parentCatalogID = Element.ParentId;
  param.newCatalogName = Element.ElementName;
  param.ownerMSISDN = service_.CurrentAccount();
  param.path = Element.SharePath;
  param.manualRename = L"1";
  param.bIgnoreEvent = true;
  tagCreateCatalogRet ret;
  const int result = service_.SyncCreateCatalogExt(param, ret);
  Succeeded = false;
  if (result == 0) {
    OnFolderCreated(ret, false);
  } else if (result == kSensitiveName || result == kSensitiveFolderName) {
    TMGR_LOG(CLog::kError, kCreate, L"文件夹名含有敏感字符！ErrorCode：%d，%s", result, full);
    FailForGood(L"文件名含有敏感词");
  } else if (result == kBadRequest && plat::Utf16Length(Element.ElementName) > kNameLimit) {
    TMGR_LOG(CLog::kError, kCreate, L"文件夹名长度超过限制[%d]！ErrorCode：%d，%s",
             static_cast<int>(plat::Utf16Length(Element.ElementName)), result, full);
    FailForGood(L"文件名长度超过限制");
  } else if (result == kTooDeep) {
    TMGR_LOG(CLog::kError, kCreate, L"超过最大目录层数限制！ErrorCode：%d，%s", result, full);
    FailForGood(L"目录层级超过20层限制");
  } else if (result == kFolderExists) {
    TMGR_LOG(CLog::kInfo, kCreate, L"云端该文件夹已存在，尝试合并。%s", full);
    // The same request is sent again with only this value changed, and the answer then describes
    // the folder to merge into.
    param.manualRename = L"2";
    tagCreateCatalogRet merged;
    const int again = service_.SyncCreateCatalogExt(param, merged);
    if (again == 0) {
      OnFolderCreated(merged, true);
    } else {
      TMGR_LOG(CLog::kError, kCreate, L"创建云端目录合并失败！ErrorCode：%d，%s", again, full);
    }
  } else {
    TMGR_LOG(CLog::kError, kCreate, L"创建云端目录失败！ErrorCode：%d，%s", result, full);
    FailForService(result);
  }
  Finished = true;
  return true;
}

// A merged folder was there before: the catalogue cache already shows it.
void CTransportUploadTask::OnFolderCreated(const tagCreateCatalogRet& ret, bool merged) {
  const tagCatalogInfo& folder = ret.catalogInfo;
  // The former id and whether it was virtual have to be read before ElementId takes the real id
  // below.
  const std::wstring oldId = FormerId();
  const bool names = IsNamesTakenConflict(Element.Conflict);
  const bool wasVirtual = Element.ElementId.find(L"VID_") != std::wstring::npos;
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.ElementId = folder.catalogID;
    // The service returns the path including the new folder's own id, while the element keeps the
    // path of its parent: "x/y/z" is stored as "x/y". An element without a share path stays
    // without one.
    if (!Element.SharePath.empty() && !folder.path.empty()) Element.SharePath = ParentPath(folder.path);
  }
  if (!merged && names) {
    {
      std::lock_guard<std::mutex> hold(ElementLock);
      Element.InCache = 1;
    }
    host_.PublishNewElement(CopyElement());
  } else if (!merged || (!names && wasVirtual)) {
    ReplaceId(oldId, folder.catalogID);
  }
  // The folder's own row gets the real id before the rows below it are pointed at that id.
  WriteElementRow();
  ReparentChildren(folder.path);
  Succeeded = true;
}

// Hands the real id to the elements waiting below this folder, first in their rows and then in the
// item. RefreshParentFromRow asks the item first and reads the row otherwise, so a child queued
// with a virtual parent finds the id either way.
void CTransportUploadTask::ReparentChildren(const std::wstring& folderPath) {
  tagTaskElementInfo children;
  children.TASK_ITEM_ID = Element.TaskItemId;
  children.ELEMENT_PATH = Element.FolderKey();
  children.PARENT_ID = Element.ElementId;
  children.SHAREPATH = Element.SharePath.empty() ? std::wstring() : folderPath;
  // The item is told only after the table took the change, so it does not announce a parent that
  // the rows lack.
  if (!host_.TaskElementTable().UpdateParentAndSharePath(children) || Item == nullptr) return;
  Item->SetFolderParent(children.ELEMENT_PATH, children.PARENT_ID, children.SHAREPATH);
}

// Valid as the former id only until ElementId is overwritten, so callers fetch it first.
std::wstring CTransportUploadTask::FormerId() const {
  return Element.VirtualId.empty() ? Element.ElementId : Element.VirtualId;
}

void CTransportUploadTask::ReplaceId(const std::wstring& oldId, const std::wstring& newId) {
  // A failed swap is logged and the upload goes on. The last argument is true for an element with
  // a share path.
  if (!host_.ReplaceToRealID(Element.ParentId, oldId, newId, !Element.SharePath.empty())) {
    TMGR_LOG(CLog::kError, L"CTransportUploadTask::ReplaceToRealID", L"替换虚拟ID失败，%s", GetFullPath());
  }
}
