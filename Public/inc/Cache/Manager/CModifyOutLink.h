#pragma once

#include <cstdint>

#include "Cache/Manager/CTaskItem.h"
#include "server/src/share/OutLinkRecords.h"

// Changes a share link's password or name.
class CModifyOutLink : public CTaskItem {
 public:
  TaskExecResult Execute(ICatalogEditService& service) override;

  std::int32_t replyMessage = 0;
  tagModOutLinkReq param;
  tagModOutLinkRes ret;  // the reply's text (String), once done

 private:
  static void ModOutLinkCallback(int result, const tagModOutLinkRes& reply);
};
