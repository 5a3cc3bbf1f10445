#pragma once

#include <string>
#include <vector>

#include "ShareView/CSDrawIconView.h"
#include "ShareView/CSDrawListView.h"
#include "ShareView/ShareSorts.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/TransferRequests.h"
#include "mfcctrl/ViewWnd/CViewBase.h"

class CShareCacheManager;
struct CacheChangeInfo;

// Posted to the page: after every reload (details and count again), and after the first
// reload that follows a locate request.
inline constexpr plat::UINT WM_SHARE_VIEW_RELOADED = 0x1302;
inline constexpr plat::UINT WM_SHARE_VIEW_LOCATED = 0x1383;
// The host's code for a cache's refresh notice.
inline constexpr int kHostCacheRefreshed = 1122;

// What the share view is made with; the caches (and the host, when set) outlive the view.
struct ShareViewSetup {
  ViewBaseSetup base;
  CShareCacheManager* received = nullptr;
  CShareCacheManager* sent = nullptr;
  IApplication* app = nullptr;  // transfers (4960) and the refresh notice (1122); null sends none
};

// The view of the share page: received shares (tab 0) and sent shares (tab 1), each over
// its own cache with a view data of its own, drawn by a detail list with share columns or
// an icon grid, both with the unread badge. The view reads a cache only after that cache
// announced data for exactly the folder the tab shows; a change of the hidden tab's cache
// never reloads it. It keeps a sort per tab, uploads files dropped into a received shared
// folder and hands downloads to the host. GUI thread only.
class CSViewControl : public CViewBase {
 public:
  static constexpr int kModeList = 0;
  static constexpr int kModeIcon = 3;

  explicit CSViewControl(const ShareViewSetup& setup);
  ~CSViewControl() override;

  // Once, after the window exists: both data bound, the page as owner, the list painter
  // current. Drops are taken only in a received shared folder (the base view's rule).
  void AttachCaches(plat::HWND page);
  // The tab shown from now on: its data, its columns, its loading state and drops.
  void BindTab(int tab);
  // The tab shows the folder from now on: columns and drops follow, the cache is asked.
  void OpenTabFolder(int tab, const std::wstring& id);
  // kModeList or kModeIcon; false for another mode.
  bool SetViewMode(int mode);
  int ViewMode();
  void ClearSelections();
  // The current sort translated for the shown tab and place, then applied.
  void ApplyTabSort(bool receivedTab);
  // Once: the received tab's saved sort reaches the received cache and the header.
  void ApplyInitialSort();
  // Unread items of the received root among items (read marks at the cache).
  void MarkItemsRead(const std::vector<CacheItem*>& items);
  // A download of the items: flag set, mode 4 into the folder (empty: the host asks);
  // else mode 2 with the shown folder's cloud path. Unread received shares are marked read.
  void DownloadItems(int flag, const std::wstring& folder, const std::vector<ItemOperationRecord>& items);
  // The page's downloads: a single file downloads with the cloud path too, and with open
  // the file manager opens it once it has arrived.
  void SetPageDownload(bool on, bool open) {
    pageDownload_ = on;
    openAfter_ = on && open;
  }
  // Uploads local paths into target (an id path) as the file view does; false when nothing
  // was sent.
  bool DoDropFileUp(int copy, const std::wstring& target, const std::vector<std::wstring>& paths);
  // The next reload tells the page that a located item is shown.
  void SetLocateNotice() { locateNotice_ = true; }

  int Tab() const { return tab_; }
  CDataManager& Data(int tab) { return tab == 0 ? receivedData_ : sentData_; }
  CDataManager& CurrentData() { return Data(tab_); }
  CShareCacheManager& Cache(int tab) { return tab == 0 ? received_ : sent_; }
  const std::wstring& TabFolder(int tab) const { return tab == 0 ? receivedFolder_ : sentFolder_; }
  const ShareSorts& Sorts() const { return sorts_; }
  CSDrawListView& ListPainter() { return listPainter_; }
  CSDrawIconView& IconPainter() { return iconPainter_; }

  // CViewBase: the sort of the shown tab (a header click comes here).
  void SetSort(int key, int descending, int direction, int extra) override;
  ViewSortState GetSort() const override;
  void DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) override;
  void UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) override;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  plat::LRESULT OnCacheChange(plat::LPARAM lParam);
  plat::LRESULT OnCacheError(plat::WPARAM wParam, plat::LPARAM lParam);
  bool UpdateCache(const std::wstring& folder, const CacheChangeInfo& info, CDataManager& data);
  void Reload(const CacheChangeInfo& info);
  // The painters' columns and empty-folder hint for a tab's folder.
  void SetColumns(int tab, const std::wstring& folder);
  void ApplySort(const ShareSort& sort);
  void SendTransfer(int upload, int mode, const std::wstring& target, const std::wstring& source,
                    const std::vector<ItemOperationRecord>& items);
  bool AskToSkip(UploadQuestion question);

  CShareCacheManager& received_;
  CShareCacheManager& sent_;
  IApplication* app_;
  plat::Clock& clock_;
  CSDrawListView listPainter_;
  CSDrawIconView iconPainter_;
  CDataManager receivedData_;
  CDataManager sentData_;
  std::wstring receivedFolder_ = CDataManager::kRootId;
  std::wstring sentFolder_ = CDataManager::kRootId;
  int tab_ = 0;
  ShareSorts sorts_;
  bool initialSortPending_ = true;
  bool pageDownload_ = false;
  bool openAfter_ = false;
  bool locateNotice_ = false;
};
