#pragma once

#include "Cache/Manager/CTaskItem.h"
#include "server/src/share/OutLinkRecords.h"

// Deletes share links; the answer goes to the caller's OutLinkRequest (request).
class CDeleteOutLink : public CTaskItem {
 public:
  TaskExecResult Execute(ICatalogEditService& service) override;

  tagDelOutLinkParam param;

 private:
  static void DelOutLinkCallback(int result, const tagDelOutLinkRet& reply);
};
