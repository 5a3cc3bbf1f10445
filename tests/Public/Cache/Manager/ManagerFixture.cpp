/*
 * Builds a cache manager over a database in a temporary folder and gives it a window that stands
 * in for its view. The window's handler unpacks each change message into seen and each transfer
 * list into transfersToView. Posted messages wait in the test thread's queue until something pumps
 * it, as Notifications does.
 */
#include "ManagerFixture.h"

#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/TransferEntries.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"

ManagerTest::ManagerTest(int cacheType) : manager(clock, store, cacheType) {
  // EXPECT is used because the fatal ASSERT macros cannot be used in a constructor.
  EXPECT_TRUE(db.Open(plat::FromUtf8(dir.File("Cache.db"))));
  EXPECT_TRUE(db.CreateTables());
  manager.viewWnd = plat::CreateWindow(L"TestView", L"", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w,
                                                                        plat::LPARAM l) -> plat::LRESULT {
    if (m == WM_CACHE_TRANSFER_STATES) {
      transfersToView.push_back(TakeTransferList(l));
      return 0;
    }
    if (m != WM_CACHE_DATA_CHANGE_EVENT) return plat::DefWindowProc(h, m, w, l);
    // The message carries ownership, so the info is freed when the handler returns.
    std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(l));
    seen.push_back({info->kind, info->style, info->first, info->final, info->Id});
    if (onNotification) onNotification(seen.back());
    return 0;
  });
}

std::wstring TakeTransferList(plat::LPARAM l) {
  std::unique_ptr<std::vector<TransferNotification>> list(reinterpret_cast<std::vector<TransferNotification>*>(l));
  std::wstring text;
  // The comma goes in only once text has content: items 1:a and 2:b give "1:a,2:b".
  for (const TransferNotification& item : *list) text += (text.empty() ? L"" : L",") + item.Id + L":" + item.Name;
  return text;
}

ManagerTest::~ManagerTest() {
  // The handler captures this, so the window goes while the recording members still exist.
  plat::DestroyWindow(manager.viewWnd);
}

std::vector<Seen> ManagerTest::Notifications() {
  plat::MSG msg;
  while (plat::PeekMessage(&msg, manager.viewWnd, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(&msg);
  // A copy of everything since construction; seen is not cleared, so a later call repeats the
  // earlier entries.
  return seen;
}

void ManagerTest::Apply() {
  manager.request = getter.LatestRequest();
  getter.SetApplied(manager.request);
}

std::unique_ptr<CacheFolder> ManagerTest::Folder(const std::wstring& id, const std::wstring& parent,
                                                 const std::wstring& name, const std::wstring& namePath) {
  auto item = std::make_unique<CacheFolder>();
  item->Id = id;
  item->ParentId = parent;
  item->Name = name;
  item->NamePath = namePath;
  // Built from the parent's id alone: parent P and id A give "P/A", whatever the parent's own path
  // is.
  item->Path = parent + L"/" + id;
  return item;
}

std::unique_ptr<CacheFile> ManagerTest::File(const std::wstring& id, const std::wstring& parent,
                                             const std::wstring& name, short style, const std::wstring& namePath) {
  auto item = std::make_unique<CacheFile>();
  item->Id = id;
  item->ParentId = parent;
  item->Name = name;
  item->Style = style;
  item->NamePath = namePath;
  return item;
}

void ManagerTest::Insert(CacheItemPtr item) { EXPECT_TRUE(db.InsertRow(item.get())); }
