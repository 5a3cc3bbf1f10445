/*
 * Supplies the stores a manager test runs on, with a user database opened in a temporary folder.
 * The seams capture this object, so it must outlive the manager using them.
 */
#include "ManagerStores.h"

#include <gtest/gtest.h>

#include <stdexcept>

ManagerStores::ManagerStores() {
  // ASSERT_ macros cannot be used in a constructor, so a failed open throws.
  if (!user_.OpenDB(storeFolder_.File("user.db"))) throw std::runtime_error("user.db not opened");
}

TransportManagerSeams ManagerStores::StoreSeams(ITaskItemCreator* creator, std::wstring account, int maxRetryNum) {
  TransportManagerSeams seams;
  seams.userStore = [this] { return &user_; };
  seams.ownStore = &ownStore_;
  seams.shareStore = [this] { return &shareStore_; };
  seams.subscriptionStore = [this] { return &subscriptionStore_; };
  seams.currentAccount = [account = std::move(account)] { return account; };
  seams.maxRetryNum = [maxRetryNum] { return maxRetryNum; };
  seams.creator = creator;
  // Blocks until wakeQueue sets the event, then reports no item, so nothing is dispatched.
  seams.popQueuedItem = [this](QueuedTaskItem&) {
    clock_.Wait(queueWake_, plat::INFINITE);
    return false;
  };
  seams.wakeQueue = [this] { queueWake_.Set(); };
  return seams;
}

// Added items are copied into queued_ for the test to inspect.
void ManagerStores::KeepQueued(TransportManagerSeams& seams) {
  seams.addTaskItem = [this](const QueuedTaskItem& queued) {
    queued_.push_back(queued);
    return true;
  };
}

std::vector<tagTaskElementInfo> ManagerStores::ElementRows(int itemId) {
  std::vector<tagTaskElementInfo> rows;
  EXPECT_TRUE(user_.GetNotDeletedByTaskItem(rows, itemId));
  return rows;
}
