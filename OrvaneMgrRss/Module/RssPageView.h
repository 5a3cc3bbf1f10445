#pragma once

#include <memory>

#include "RssPage/IRssPageView.h"

class CPubAccCacheManager;
class CRViewControl;
class IPubAccViewSource;

// The page's view: the plug-in's CRViewControl over the public-account cache, its painters'
// commands sent to the page. Accounts are copies from the cache's copying
// calls, never entries of its list. The view is made with the page's window (Create), the
// calls before that are not made; the cache and the source outlive it. GUI thread.
class RssPageView final : public IRssPageView {
 public:
  RssPageView(CPubAccCacheManager& cache, IPubAccViewSource& source);
  ~RssPageView();

  plat::HWND Create(plat::HWND page, int id) override;
  void Close() override;
  void ShowCentreTab(bool goHome) override;
  void ShowMineTab(bool goHome) override;
  void OpenFolder(const std::wstring& id, const std::wstring& displayPath) override;
  void SwitchPainter(int kind) override;
  int PainterKind() const override;
  bool IsTilePainter() const override;
  void StartLoading() override;
  bool IsLoading() const override;
  bool IsListLoaded() const override;
  void ClearSelection() override;
  void SetClickAccept(bool) override {}
  void Focus() override;
  bool IsSelectedPending() override;
  std::optional<RssAccount> GetCurrentAccount() override;
  void QueryShownAccount() override;
  std::wstring ShownAccount() const override;
  bool ShownAccountSubscribed() const override;
  std::optional<RssAccount> GetSelectedAccount() override;
  std::vector<std::wstring> CollectUnsubscribed() override;
  void SetOpenedRead(const std::vector<CacheItem*>& items) override;
  void SetAccountRead(const std::wstring& catalogId) override;
  std::vector<CacheItem*> Selected() override;
  std::vector<CacheItem*> Shown() override;
  int SelectionIndex() override;
  std::wstring ShownFolder() const override;
  std::wstring ShownPath() const override;
  std::wstring ShownFolderName() const override;
  std::wstring ThumbnailDir() const override;
  void DownloadItems(bool open) override;
  ViewSortState GetSort() const override;
  void SetSort(const ViewSortState& sort) override;

 private:
  CPubAccCacheManager& cache_;
  IPubAccViewSource& source_;
  std::unique_ptr<CRViewControl> view_;
};
