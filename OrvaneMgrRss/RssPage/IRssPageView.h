#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RssPage/RssAccount.h"
#include "mfcctrl/ViewWnd/ViewSortState.h"
#include "plat/WinTypes.h"

struct CacheItem;

// The subscription view as the page drives it: tiles of accounts at the top of each tab,
// an account's folders and files below. The items it hands out belong to the view's own
// data (never the cache's lists) and stay valid until the view's next change. GUI thread.
class IRssPageView {
 public:
  enum Painter : int { kPainterList = 0, kPainterIcon = 3, kPainterTile = 4 };

  // Makes the view window (child id of page), its painters' commands and the cache's
  // answers sent to page; null when it could not be made.
  virtual plat::HWND Create(plat::HWND page, int id) = 0;
  // The view's window goes (the page's close, while the windowing still runs); no call but
  // Create follows.
  virtual void Close() = 0;
  virtual void ShowCentreTab(bool goHome) = 0;
  virtual void ShowMineTab(bool goHome) = 0;
  virtual void OpenFolder(const std::wstring& id, const std::wstring& displayPath) = 0;
  // 0 list, 3 icon, 4 tiles.
  virtual void SwitchPainter(int kind) = 0;
  // The framework's painter (0 or 3), used below the tiles.
  virtual int PainterKind() const = 0;
  virtual bool IsTilePainter() const = 0;
  virtual void StartLoading() = 0;
  virtual bool IsLoading() const = 0;
  // The shown list is complete (the cache's last change event enabled it).
  virtual bool IsListLoaded() const = 0;
  virtual void ClearSelection() = 0;
  virtual void SetClickAccept(bool accept) = 0;
  virtual void Focus() = 0;

  // The focused tile has a subscribe or cancel request in flight.
  virtual bool IsSelectedPending() = 0;
  // Tiles: the one selected tile; folders: the account the cache names for the shown folder.
  virtual std::optional<RssAccount> GetCurrentAccount() = 0;
  // Asks the cache for the account whose folders are shown and keeps its id and flag.
  virtual void QueryShownAccount() = 0;
  virtual std::wstring ShownAccount() const = 0;
  virtual bool ShownAccountSubscribed() const = 0;
  // The first selected tile's account.
  virtual std::optional<RssAccount> GetSelectedAccount() = 0;
  // The shown accounts that are neither subscribed nor pending.
  virtual std::vector<std::wstring> CollectUnsubscribed() = 0;
  // My subscriptions: the accounts of the items, or of the catalogue id, marked read.
  virtual void SetOpenedRead(const std::vector<CacheItem*>& items) = 0;
  virtual void SetAccountRead(const std::wstring& catalogId) = 0;

  virtual std::vector<CacheItem*> Selected() = 0;
  virtual std::vector<CacheItem*> Shown() = 0;
  // The position of the first selected item in Shown(); -1 for none.
  virtual int SelectionIndex() = 0;
  // The current tab's folder, its id path and display name, and the thumbnails' folder.
  virtual std::wstring ShownFolder() const = 0;
  virtual std::wstring ShownPath() const = 0;
  virtual std::wstring ShownFolderName() const = 0;
  virtual std::wstring ThumbnailDir() const = 0;
  // Downloads the selection (the view asks the page with 1286 first); open: a single file is
  // opened on the desktop once it is down.
  virtual void DownloadItems(bool open) = 0;
  virtual ViewSortState GetSort() const = 0;
  virtual void SetSort(const ViewSortState& sort) = 0;

 protected:
  ~IRssPageView() = default;
};
