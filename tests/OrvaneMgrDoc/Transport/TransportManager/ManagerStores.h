#pragma once

#include <string>
#include <vector>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Database/CUserDB.h"
#include "Transport/TransportManager/ITaskItemCreator.h"
#include "Transport/TransportManager/TransportManagerSeams.h"
#include "plat/Event.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

// What a transfer manager under test works on: a user.db, the own and share transfer state
// stores and a manual clock, with seams over them whose dispatch queue gives nothing and
// waits until woken. A fixture derives from it beside its test base.
class ManagerStores {
 protected:
  // Opens user.db in a temporary folder of its own; throws when it cannot.
  ManagerStores();

  // Seams over the stores for account, with creator and the automatic retry count.
  TransportManagerSeams StoreSeams(ITaskItemCreator* creator, std::wstring account, int maxRetryNum);
  // The items the manager hands to the dispatch queue are kept in queued_.
  void KeepQueued(TransportManagerSeams& seams);
  // The element rows of an item that are not deleted.
  std::vector<tagTaskElementInfo> ElementRows(int itemId);

  support::TempDir storeFolder_;  // outlives user_
  support::ManualClock clock_;
  CUserDB user_;
  CUpDownloadSetter ownStore_{clock_};
  CUpDownloadSetter shareStore_{clock_};
  CUpDownloadSetter subscriptionStore_{clock_};
  plat::Event queueWake_{plat::Event::Mode::Manual};
  std::vector<QueuedTaskItem> queued_;
};

// Takes no request on; a test overrides the call it follows.
class IdleCreator : public ITaskItemCreator {
 public:
  bool CreateUploadFileTaskItem(const TaskEvent&, const std::wstring&) override { return false; }
  bool CreateUploadDirTaskItem(const TaskEvent&, const std::wstring&) override { return false; }
  bool CreateIncUploadFileTaskItem(const TaskEvent&) override { return false; }
  bool CreateDownloadFileTaskItem(const TaskEvent&, const TaskEventEntry&) override { return false; }
  bool InsertDirDownloadTaskEventMap(const TaskEvent&, const TaskEventEntry&) override { return false; }
  bool CreateWebTaskItems(const TaskEvent&) override { return false; }
  bool CreateDownloadDirLoadDataTaskItem(int, const std::wstring&) override { return false; }
};
