#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RssAddrBar/RssCrumbs.h"
#include "mfcctrl/AddrBar/CAddrCrumbBar.h"
#include "plat/WinTypes.h"

// One subfolder as the folder source lists it: id, name and tag.
struct RssChildFolder {
  std::wstring id;
  std::wstring name;
  std::wstring tag;
};

// The address bar of one tab of the subscription page, on the page's form: the crumb bar
// of CAddrCrumbBar from the tab's root ("订阅中心" or "我的订阅") to the folder shown, its
// category list the two roots. A chosen place reaches the page as WM_ADDR_NAVIGATE (1265)
// posted with an AddrListEntry {folder id, name, parent id, tag} that the page takes with
// plat::AdoptRecord; the drop list posts the same record (kind 2). History and crumb paths:
// RssCrumbs. GUI thread only.
class CAddrBar final : public CAddrCrumbBar {
 public:
  // The subfolders of a folder; empty when there are none or on failure.
  using ChildQuery = std::function<std::vector<RssChildFolder>(const std::wstring& id)>;

  CAddrBar();

  // Once: where subfolders come from, the page, the root (current with an empty tag).
  void Init(ChildQuery children, plat::HWND page, const std::wstring& rootId, const std::wstring& rootName);
  // 0 subscription centre, 1 my subscriptions.
  using CAddrCrumbBar::SetTab;

  // When the view opens a folder: folder, name and tag, then Navigate.
  void SetCurrentFolder(const std::wstring& id) { crumbs_.SetCurrentFolder(id); }
  void SetCurrentName(const std::wstring& name) { crumbs_.SetCurrentName(name); }
  void SetCurrentTag(const std::wstring& tag) { crumbs_.SetCurrentTag(tag); }
  const std::wstring& GetCurrentFolder() const { return crumbs_.GetCurrentFolder(); }
  const std::wstring& GetCurrentName() const { return crumbs_.GetCurrentName(); }
  const std::wstring& GetCurrentTag() const { return crumbs_.GetCurrentTag(); }
  void Navigate();

  bool CanGoBack() const { return crumbs_.CanGoBack(); }
  bool CanGoForward() const { return crumbs_.CanGoForward(); }
  void GoBack();
  void GoForward();
  std::wstring GetBackFolder() const { return crumbs_.GetBackFolder(); }
  std::wstring GetForwardFolder() const { return crumbs_.GetForwardFolder(); }
  std::wstring GetBackTag() const { return crumbs_.GetBackTag(); }
  std::wstring GetForwardTag() const { return crumbs_.GetForwardTag(); }
  void ResetHistory();
  void RemoveTagFromHistory(const std::wstring& tag);

  const RssCrumbs& Crumbs() const { return crumbs_; }

 private:
  bool CurrentCrumbs(std::vector<AddrListEntry>& crumbs) const override;
  std::vector<AddrListEntry> SubFolders(const AddrListEntry& crumb) const override;
  void PostSelect(const AddrListEntry& crumb) const override;

  RssCrumbs crumbs_;
  ChildQuery children_;
};
