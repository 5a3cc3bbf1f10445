#pragma once

#include "Cache/Manager/CTaskItem.h"
#include "server/src/share/ShareRecords.h"

class IShareListService;

// Marks shared folders and files read at the service: one ReplyShare call (readStatus "1",
// replyAllFlag "0") when replyReq names any id. The worker destroys the task after Execute;
// a failure is only logged (the local mark stays, the next share list brings the service's).
class CReplyShare final : public CTaskItem {
 public:
  explicit CReplyShare(IShareListService& service) : service_(service) {
    replyReq.readStatus = L"1";
    replyReq.replyAllFlag = L"0";
  }

  TaskExecResult Execute(ICatalogEditService& unused) override;
  bool NoResultWanted() const override { return true; }

  tagReplyShareReq replyReq;

 private:
  IShareListService& service_;
};
