/*
 * Splits a copy into a folder call and a file call and finishes the task once, after both. Execute
 * marks which halves have work and issues their calls; each half stores its outcome through
 * CompleteHalf and drops its hold through Release, whether its callback came or its call failed at
 * once. The last hold to go combines the two codes and calls Finish.
 */
#include "Cache/Manager/CMyDocCopy.h"

#include "Cache/Manager/ICatalogEditService.h"
#include "Log/Log.h"

std::int32_t CMyDocCopy::Half::State() {
  plat::CritGuard guard(lock);
  return state;
}

std::int32_t CMyDocCopy::Half::Status() {
  plat::CritGuard guard(lock);
  return status;
}

void CMyDocCopy::Half::SetStatus(std::int32_t value) {
  plat::CritGuard guard(lock);
  status = value;
}

TaskExecResult CMyDocCopy::Execute(ICatalogEditService& service) {
  const int folderState = param.catalogInfoList.empty() ? -1 : 0;
  const int fileState = param.contentInfoList.empty() ? -1 : 0;
  {
    plat::CritGuard folderGuard(folders.lock);
    folders.state = folderState;
  }
  {
    plat::CritGuard fileGuard(files.lock);
    files.state = fileState;
  }
  MGR_LOG(CLog::kInfo, L"CMyDocCopy::Execute", L"[Copy] Do Copy, CtlState:%d, CntState:%d", folderState, fileState);
  if (folderState == -1 && fileState == -1) {
    MGR_LOG(CLog::kError, L"CMyDocCopy::Execute", L"[Copy] 拷贝的内容尽然为空.");
    Finish(-1);
    return {0, -1};
  }
  // Counted in full before the first call, as a reply may come while the second is being issued.
  // With both halves it is 3, with folders only 2; Execute's own 1 keeps the task alive while
  // IssueHalf and the lines below still use it.
  outstanding_.store(1 + (folderState == 0 ? 1 : 0) + (fileState == 0 ? 1 : 0), std::memory_order_relaxed);
  const std::int32_t folderRc = folderState == 0 ? IssueHalf(service, folders, true) : 0;
  const std::int32_t fileRc = fileState == 0 ? IssueHalf(service, files, false) : 0;
  if (folderState == 0 && fileState == 0 && folderRc != 0 && fileRc != 0) {
    MGR_LOG(CLog::kError, L"CMyDocCopy::Execute", L"[Copy] 拷贝请求SDK时，就发生了异常，CtlCode:%d, CntCode:%d",
            folderRc, fileRc);
  }
  Release(L"CMyDocCopy::Execute");
  // Only locals are read here, because Release may have finished the task.
  return {0, folderRc != 0 ? folderRc : fileRc};
}

std::int32_t CMyDocCopy::IssueHalf(ICatalogEditService& service, Half& half, bool folderHalf) {
  tagCopyContentCatalogParam halfRequest = param;
  (folderHalf ? halfRequest.contentInfoList : halfRequest.catalogInfoList).clear();
  const std::int32_t rc =
      service.Copy(halfRequest, folderHalf ? &MyDocFolderCopyCallback : &MyDocFileCopyCallback, this);
  if (rc != 0) {
    MGR_LOG(CLog::kError, L"CMyDocCopy::Execute",
            folderHalf ? L"[Copy] FolderCopy Fail, Code:%d, Count:%d" : L"[Copy] FileCopy Fail, Code:%d, Count:%d", rc,
            static_cast<int>(folderHalf ? param.catalogInfoList.size() : param.contentInfoList.size()));
    // Takes the place of the callback, so that the half's hold is dropped on this path too.
    CompleteHalf(half, rc, nullptr);
    Release(L"CMyDocCopy::Execute");
  }
  return rc;
}

void CMyDocCopy::CompleteHalf(Half& half, std::int32_t status, const tagCopyContentCatalogRet* reply) {
  // Stored before state becomes 1, so whoever reads 1 through State() finds the ids in place.
  if (reply != nullptr) half.ret.array = reply->array;
  plat::CritGuard guard(half.lock);
  half.status = status;
  half.state = 1;
}

void CMyDocCopy::Release(const wchar_t* function) {
  if (outstanding_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const std::int32_t folderStatus = folders.Status();
  // The folder code wins if both failed; folders 0 and files 7 finish with 7. A half with nothing
  // to copy still has its initial 0.
  const std::int32_t status = folderStatus != 0 ? folderStatus : files.Status();
  MGR_LOG(CLog::kInfo, function, L"[Copy] Task Complete.");
  Finish(status);
}

void CMyDocCopy::MyDocFolderCopyCallback(int result, const tagCopyContentCatalogRet& ret) {
  MGR_LOG(CLog::kInfo, L"CMyDocCopy::MyDocFolderCopyCallback", L"[Copy] FileFolder, SDK Complete.");
  CMyDocCopy* task = FromRecord<CMyDocCopy>(ret);
  task->CompleteHalf(task->folders, result, &ret);
  task->Release(L"CMyDocCopy::MyDocFolderCopyCallback");
}

void CMyDocCopy::MyDocFileCopyCallback(int result, const tagCopyContentCatalogRet& ret) {
  MGR_LOG(CLog::kInfo, L"CMyDocCopy::MyDocFileCopyCallback", L"[Copy] FileCopy, SDK Complete.");
  CMyDocCopy* task = FromRecord<CMyDocCopy>(ret);
  task->CompleteHalf(task->files, result, &ret);
  task->Release(L"CMyDocCopy::MyDocFileCopyCallback");
}
