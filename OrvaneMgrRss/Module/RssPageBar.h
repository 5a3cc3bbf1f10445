#pragma once

#include "RssAddrBar/CAddrBar.h"
#include "RssPage/IRssAddrBar.h"

class CPubAccCacheManager;

// A tab's bar for the page: the plug-in's CAddrBar, its subfolders listed by the
// public-account cache (an account's folders tagged with the account shown, the root's
// accounts with their own ids) and its drop list shown by the host (1264). The cache
// outlives it. GUI thread.
class RssPageBar final : public IRssAddrBar {
 public:
  explicit RssPageBar(CPubAccCacheManager& cache) : cache_(cache) {}

  void BindControls(plat::skin::Skin* skin, plat::skin::IUIFormObj* form) override;
  void Init(plat::HWND page, const std::wstring& rootId, const std::wstring& rootName, int tab) override;
  bool OnClick(plat::skin::CtrlBase* control) override { return bar_.OnClick(control); }
  void HideDropList() override { bar_.HideDropList(); }
  void ResetArrows() override { bar_.ResetArrows(); }
  void OnDropListClosed() override { bar_.OnDropListClosed(); }
  void OnSize() override { bar_.OnSize(); }
  void Refresh() override { bar_.Refresh(); }
  void HideAllCrumbs() override { bar_.HideAllCrumbs(); }
  bool CanGoBack() const override { return bar_.CanGoBack(); }
  bool CanGoForward() const override { return bar_.CanGoForward(); }
  void GoBack() override { bar_.GoBack(); }
  void GoForward() override { bar_.GoForward(); }
  std::wstring GetBackTag() const override { return bar_.GetBackTag(); }
  std::wstring GetForwardTag() const override { return bar_.GetForwardTag(); }
  std::wstring GetForwardFolder() const override { return bar_.GetForwardFolder(); }
  std::wstring GetCurrentFolder() const override { return bar_.GetCurrentFolder(); }
  std::wstring GetCurrentName() const override { return bar_.GetCurrentName(); }
  std::wstring GetCurrentTag() const override { return bar_.GetCurrentTag(); }
  void SetCurrentFolder(const std::wstring& id) override { bar_.SetCurrentFolder(id); }
  void SetCurrentName(const std::wstring& name) override { bar_.SetCurrentName(name); }
  void SetCurrentTag(const std::wstring& tag) override { bar_.SetCurrentTag(tag); }
  void Navigate() override { bar_.Navigate(); }
  void ResetHistory() override { bar_.ResetHistory(); }
  void RemoveTagFromHistory(const std::wstring& tag) override { bar_.RemoveTagFromHistory(tag); }

 private:
  std::vector<RssChildFolder> Children(const std::wstring& id) const;

  CPubAccCacheManager& cache_;
  CAddrBar bar_;
  std::wstring rootId_;
};
