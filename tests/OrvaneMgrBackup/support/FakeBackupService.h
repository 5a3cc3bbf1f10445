#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "FakeTransferService.h"
#include "Services/IBackupCatalog.h"

// The backup engine's service calls for its tests: FakeTransferService's transfers plus
// scripted catalogue pages and renames. Any thread.
class FakeBackupService : public FakeTransferService, public IBackupCatalog {
 public:
  // Pages handed out in order, each with its result; the last one again once they ran out.
  struct Page {
    int result = 0;
    tagSyncDirFileInfoRet reply;
  };

  int SyncDirFileInfo(const tagSyncDirFileInfoParam& param, tagSyncDirFileInfoRet& ret) override {
    std::lock_guard<std::mutex> hold(catalogLock_);
    pageRequests.push_back(param);
    if (pages.empty()) return -1;
    const Page page = pages.front();
    if (pages.size() > 1) pages.pop_front();
    ret = page.reply;
    return page.result;
  }

  int SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet&) override {
    std::lock_guard<std::mutex> hold(catalogLock_);
    renames.push_back(param);
    return renameResult;
  }

  std::size_t PageRequestCount() {
    std::lock_guard<std::mutex> hold(catalogLock_);
    return pageRequests.size();
  }

  std::deque<Page> pages;
  std::vector<tagSyncDirFileInfoParam> pageRequests;
  std::vector<tagUpdateCatalogInfoParam> renames;
  int renameResult = 0;

 private:
  std::mutex catalogLock_;
};
