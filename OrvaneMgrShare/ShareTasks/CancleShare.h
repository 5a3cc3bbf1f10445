#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Cache/Manager/CTaskItem.h"
#include "server/src/share/ShareRecords.h"

class IShareListService;

// One share to cancel: the object's id, its type ("1" a file, else a folder) and its name
// (kept, never sent).
struct CancelShareItem {
  std::wstring objId;
  std::wstring objType;
  std::wstring name;
};

// Cancels sent shares: one CancelShare call per request, in order, on the cache's edit
// worker. Every request is sent, also after a failure, and each keeps its own status, so
// that only the shares the service cancelled leave the cache. A local-only task (the share
// was cancelled elsewhere) makes no call and reports 0 for each.
// The task's status is the first failure's (0 when none), resultText its text.
// Life and threads: as CLeaveShare.
class CancleShare final : public CTaskItem {
 public:
  CancleShare(IShareListService& service, int localOnly) : localOnly_(localOnly), service_(service) {}

  TaskExecResult Execute(ICatalogEditService& unused) override;
  int LocalOnly() const { return localOnly_; }

  std::vector<tagCancelShareReq> cancelReqs;
  std::vector<std::int32_t> statuses;  // one per request after Done()
  std::wstring resultText;

 private:
  const int localOnly_;
  IShareListService& service_;
};
