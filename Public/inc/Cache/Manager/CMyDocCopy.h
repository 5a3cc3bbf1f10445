#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Cache/CacheItem.h"
#include "Cache/Manager/CTaskItem.h"
#include "plat/CriticalSection.h"
#include "server/src/disk/CatalogMoveRecords.h"

// Copies folders and files into a folder: one service call per half (folders, files), the
// halves finishing apart on the service's threads.
class CMyDocCopy : public CTaskItem {
 public:
  // One half of the copy. state: -1 nothing to copy, 0 call outstanding, 1 finished (status
  // holds its code). state and status are touched under lock only; ret and rows by the
  // half's finisher and then by the result step.
  struct Half {
    plat::CriticalSection lock;
    std::int32_t state = -1;
    std::int32_t status = 0;
    tagCopyContentCatalogRet ret;  // the new ids, in the order of the copied ids
    CacheItemList rows;            // filled by the result step

    std::int32_t State();
    std::int32_t Status();
    void SetStatus(std::int32_t status);
  };

  TaskExecResult Execute(ICatalogEditService& service) override;

  std::wstring target;  // destination folder id
  std::wstring targetNamePath;
  std::wstring targetPath;  // the destination's Path: the copied folders' Paths go below it
  tagCopyContentCatalogParam param;
  Half folders;
  Half files;

 private:
  static void MyDocFolderCopyCallback(int result, const tagCopyContentCatalogRet& ret);
  static void MyDocFileCopyCallback(int result, const tagCopyContentCatalogRet& ret);

  // Issues one half's call, or finishes the half with the code of an immediate failure.
  std::int32_t IssueHalf(ICatalogEditService& service, Half& half, bool folderHalf);
  void CompleteHalf(Half& half, std::int32_t status, const tagCopyContentCatalogRet* reply);
  // Drops one hold on the task; the last one finishes it: nothing may touch the task after.
  void Release(const wchar_t* function);

  // Halves still running plus Execute's own hold while it issues them.
  std::atomic<int> outstanding_{0};
};
