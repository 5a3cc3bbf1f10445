#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cache/Manager/CTaskItem.h"
#include "PlugInContract/ShareCopyOrder.h"
#include "server/src/disk/CatalogMoveRecords.h"

// Copies cloud items into a folder of the own cloud with one synchronous call (SyncCopy),
// which blocks the edit worker and never its caller. Execute finishes the task itself.
// With keep set, the one kept record takes the first id of the reply (the copy's new id).
class CShareCopyTo : public CTaskItem {
 public:
  TaskExecResult Execute(ICatalogEditService& service) override;

  tagCopyContentCatalogParam param;
  std::vector<SavedItem> keptItems;
  bool keep = false;
  std::wstring message;  // the failure text, set by Execute
};

// The task of an order, for the account: both id lists in their order, the result window,
// the kept record when the order keeps one.
std::unique_ptr<CShareCopyTo> MakeShareCopyTask(const ShareCopyOrder& order, const std::wstring& account);
