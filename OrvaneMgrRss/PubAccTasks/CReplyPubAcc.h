#pragma once

#include <string>

#include "Cache/Manager/CTaskItem.h"
#include "server/src/share/ShareRecords.h"

class IPubAccService;

// Reports public accounts read at the service: one synchronous ReplyShare call (readStatus
// "1", replyAllFlag "0") on the cache's edit worker when req names any id; without ids
// nothing is sent and the status stays -1. A failure keeps its status and the text below
// (the cache has written the read state already; the service's state comes with the next
// fetch).
// Life: as CDoPubAcc. service must outlive the task.
class CReplyPubAcc final : public CTaskItem {
 public:
  CReplyPubAcc(IPubAccService& service, const std::wstring& account, const std::vector<std::wstring>& catalogIds);

  TaskExecResult Execute(ICatalogEditService& unused) override;

  tagReplyShareReq req;
  std::wstring resultText;  // read after Done()

 private:
  IPubAccService& service_;
};
