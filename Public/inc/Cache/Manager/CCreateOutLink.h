#pragma once

#include <cstdint>

#include "Cache/Manager/CTaskItem.h"
#include "server/src/share/OutLinkRecords.h"

// Creates share links for files and folders; the links and the status go into the caller's
// OutLinkRequest (request), which must outlive the task.
class CCreateOutLink : public CTaskItem {
 public:
  TaskExecResult Execute(ICatalogEditService& service) override;

  std::int32_t replyMessage = 0;
  tagGetOutLinkParam param;

 private:
  static void GetOutLinkCallback(int result, const tagGetOutLinkRet& reply);
};
