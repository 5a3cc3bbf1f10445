#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "plat/WinTypes.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

// A manager whose cache-thread operations the test thread runs, over a Cache.db of its own,
// a folder getter and a transfer-state store of the test, with a view window on the test
// thread that records the change notifications it gets.
class TestManager : public CCacheManager {
 public:
  TestManager(plat::Clock& c, CUpDownloadSetter& store, int type) : CCacheManager(type, c, &store) {}
  using CCacheManager::AddCltOrCtnToDB;
  using CCacheManager::CheckSearchRequest;
  using CCacheManager::ClearMatchFlags;
  using CCacheManager::CollectVanished;
  using CCacheManager::curFolderItem;
  using CCacheManager::database;
  using CCacheManager::folderGetter;
  using CCacheManager::forceStateSave;
  using CCacheManager::GetCurFolder;
  using CCacheManager::lastSearchMode;
  using CCacheManager::LoadItemsByIds;
  using CCacheManager::MakeUniqueName;
  using CCacheManager::ReadFileRows;
  using CCacheManager::ReadDatabase;
  using CCacheManager::ReadFolderRows;
  using CCacheManager::ReloadCurFolder;
  using CCacheManager::ReplaceItemIds;
  using CCacheManager::request;
  using CCacheManager::RunSearchOrCategory;
  using CCacheManager::shownSearchStale;
  using CCacheManager::SaveDownloadState;
  using CCacheManager::stateWnd;
  using CCacheManager::viewWnd;
  using CCacheManager::WriteItems;
};

// One notification as the view got it.
struct Seen {
  int kind;
  int style;
  int first;
  int final;
  std::wstring id;
  bool operator==(const Seen&) const = default;
};

// The list of finished transfers that came with WM_CACHE_TRANSFER_STATES, freed as its
// receiver does: "id:name" joined with ",".
std::wstring TakeTransferList(plat::LPARAM l);

class ManagerTest : public ::testing::Test {
 protected:
  explicit ManagerTest(int cacheType = 0);
  ~ManagerTest() override;

  // The view's notifications so far, posted ones delivered first.
  std::vector<Seen> Notifications();
  // Applies a request as the cache thread does: the getter's latest becomes the manager's.
  void Apply();

  static std::unique_ptr<CacheFolder> Folder(const std::wstring& id, const std::wstring& parent,
                                             const std::wstring& name, const std::wstring& namePath = L"n");
  static std::unique_ptr<CacheFile> File(const std::wstring& id, const std::wstring& parent, const std::wstring& name,
                                         short style = 0, const std::wstring& namePath = L"n");
  void Insert(CacheItemPtr item);

  support::TempDir dir;
  support::ManualClock clock;
  CUpDownloadSetter store{clock};
  TestManager manager;
  CCacheDatabase& db{*manager.database};
  CFolderGetter& getter{*manager.folderGetter};
  std::vector<Seen> seen;
  std::vector<std::wstring> transfersToView;  // WM_CACHE_TRANSFER_STATES lists the view got
  std::function<void(const Seen&)> onNotification;  // runs in the view's handler
};
