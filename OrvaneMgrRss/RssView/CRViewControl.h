#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RssView/CRDrawIconView.h"
#include "RssView/CRDrawListView.h"
#include "RssView/CRDrawTileView.h"
#include "RssView/RssViewMessages.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/ViewWnd/CViewBase.h"

class CCacheManager;
class IApplication;
class IPubAccViewSource;
struct CacheChangeInfo;

// What the subscription view is made with; the cache, the source and the host (when set)
// outlive the view.
struct RssViewSetup {
  ViewBaseSetup base;
  CCacheManager* cache = nullptr;        // the public-account cache (type 3)
  IPubAccViewSource* source = nullptr;   // the same cache's public-account side
  IApplication* app = nullptr;           // downloads (4960) and the refresh notice (1122)
  // Which logo addresses may be fetched; none: the flat API's HTTPS service address.
  std::optional<ServiceUrlGate> logoGate;
};

// The one view of the subscription page. At the top level of either tab (the subscription
// centre, tab 0, and my subscriptions, tab 1) it shows the public accounts as tiles; inside
// an account its published folders and files with the icon or the list painter. It keeps a
// current folder per tab, reads the cache only after the cache announced data for exactly
// that folder, sends the cache's count and subscribe notices on to the page and passes the
// tiles' clicks to the page as RssTileCommand. Timer 155 (100 ms) drives the pending tiles'
// animation; it runs only while a shown account is pending.
//
// Make the window with CreateEx (a child of the page), then AttachCache. GUI thread only.
class CRViewControl : public CViewBase {
 public:
  static constexpr int kPainterList = 0;
  static constexpr int kPainterIcon = 3;
  static constexpr int kPainterTile = 4;
  static constexpr plat::UINT_PTR kTimerAnimation = 155;
  static constexpr plat::UINT kAnimationMs = 100;
  static constexpr int kHostCacheRefreshed = 1122;

  explicit CRViewControl(const RssViewSetup& setup);
  ~CRViewControl() override;

  // Once, after the window exists: the view data bound to the cache, the page as owner and
  // command window (the painters' commands reach it as WM_VIEW_COMMAND), the tile painter
  // current, the animation timer started. Files dropped on the view are not taken.
  void AttachCache(plat::HWND page);

  // Another command sink for all three painters in place of the page's (clicks, opening an
  // account or a folder, keys, context menus); it outlives the view.
  void SetCommandSink(IViewCommand* sink);

  // Show a tab; with goHome its current folder goes back to the root first. The root shows
  // tiles, a folder the painter kind chosen last (icon or list).
  void ShowCentreTab(bool goHome);
  void ShowMineTab(bool goHome);
  // The current tab shows the folder from now on (displayPath: the page's text for it).
  void OpenFolder(const std::wstring& folderId, const std::wstring& displayPath);
  // kPainterList, kPainterIcon or kPainterTile; false for another kind.
  bool SwitchPainter(int kind);
  void ClearSelection();
  bool IsTilePainter() const { return GetPainter() == &tilePainter_; }
  // The focused tile's account has a subscribe or cancel request in flight.
  bool IsSelectedPending() const;

  // The account the page acts on, a copy owned by the caller: with tiles the single selected
  // tile (null unless exactly one is); inside an account that account, asked of the cache
  // (null when it finds none or after its 12 s).
  CacheItemPtr GetCurrentAccount();
  // Asks the cache for the account whose folders are shown and keeps its public account id
  // and whether it is subscribed (an unknown account: empty id, not subscribed).
  void QueryShownAccount();
  const std::wstring& ShownAccountId() const { return shownAccount_; }
  bool ShownAccountSubscribed() const { return shownSubscribed_; }
  // Public account id and name of the first selected item; false without a selected account.
  bool GetSelectedAccount(std::wstring& pubAccount, std::wstring& name);
  // The public account ids of the shown accounts neither subscribed nor pending.
  std::vector<std::wstring> CollectUnsubscribed() const;
  // In my subscriptions only: the given accounts that are unread and subscribed (or of
  // share level 1) become read here and at the cache.
  void SetOpenedRead(const std::vector<CacheItem*>& items);
  void SetAccountRead(const std::wstring& catalogId);
  // Tile queries by index; 0 out of range.
  int SubscribedAt(int index) const { return tilePainter_.SubscribedAt(index); }
  int ShareLevelOneAt(int index) const { return tilePainter_.ShareLevelOneAt(index); }

  int Tab() const { return tab_; }
  const std::wstring& TabFolder(int tab) const { return tab == 0 ? centreFolder_ : mineFolder_; }
  const std::wstring& DisplayPath() const { return displayPath_; }
  // The painter kind used inside accounts (kPainterIcon or kPainterList).
  int FolderPainterKind() const { return painterKind_; }
  CRDrawTileView& TilePainter() { return tilePainter_; }
  CRDrawIconView& IconPainter() { return iconPainter_; }
  CRDrawListView& ListPainter() { return listPainter_; }
  CDataManager& Data() { return data_; }

  // CViewBase: the sort (a header click comes here) and downloads of dragged items.
  void SetSort(int key, int descending, int direction, int extra) override;
  ViewSortState GetSort() const override;
  // Asks the page (WM_RSS_FILE_COMMANDS_ALLOWED), then hands the download to the host:
  // mode 7 into folder, the items as given. A single file is opened once it has arrived
  // when OpenNextDownload asked for it; the next download takes that wish, refused or not.
  void DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) override;
  void OpenNextDownload(bool open) { openNext_ = open; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnTimer(plat::UINT_PTR id) override;

 private:
  void ShowTab(int tab, bool goHome);
  void EnterShownFolder();
  plat::LRESULT OnCacheChange(plat::LPARAM lParam);
  void TakeChange(const CacheChangeInfo& info);
  // Sets the tile painter's pending animation and starts or ends timer 155 with it.
  void Animate(bool pending);
  void MarkRead(const std::vector<std::wstring>& catalogIds);
  plat::LRESULT OnFolderGone(plat::LPARAM lParam);
  plat::LRESULT SendAccountGone(plat::WPARAM record);
  void GiveDownloaderItsFolder();
  void ApplySortToCache();
  std::wstring& ShownFolder() { return tab_ == 0 ? centreFolder_ : mineFolder_; }

  CCacheManager* cache_;
  IPubAccViewSource* source_;
  IApplication* app_;
  plat::IWindowTimers& timers_;
  std::wstring displayPath_;
  std::wstring shownAccount_;
  std::wstring centreFolder_ = CDataManager::kRootId;
  std::wstring mineFolder_ = CDataManager::kRootId;
  ViewSortState sort_{2, 1, 0, 0};
  CRDrawListView listPainter_;
  CRDrawIconView iconPainter_;
  CRDrawTileView tilePainter_;
  CDataManager data_;
  std::unique_ptr<IViewCommand> pageCommands_;
  bool shownSubscribed_ = false;
  bool openNext_ = false;
  int painterKind_ = kPainterIcon;
  int tab_ = 0;
};
