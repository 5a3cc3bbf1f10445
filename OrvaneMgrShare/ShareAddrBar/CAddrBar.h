#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ShareAddrBar/ShareCrumbs.h"
#include "mfcctrl/AddrBar/CAddrCrumbBar.h"
#include "plat/WinTypes.h"

// The address bar of one tab of the share page, on the page's form: the crumb bar of
// CAddrCrumbBar from the tab's root to the folder shown, its category list the two tab
// roots; the sent bar's crumbs and folder icon do nothing. A chosen place reaches the page
// as WM_ADDR_NAVIGATE (1265) with a StringTriple {folder id, parent id, name}. History and
// crumb paths: ShareCrumbs. GUI thread only.
class CAddrBar final : public CAddrCrumbBar {
 public:
  using Pair = std::pair<std::wstring, std::wstring>;  // (id, name)
  // The subfolders of a folder, (id, name); empty when there are none or on failure.
  using ChildQuery = std::function<std::vector<Pair>(const std::wstring& id)>;

  CAddrBar();

  // Once: the page, the root, where paths and subfolders come from, and the tab (0 received
  // shares, 1 sent shares).
  void Init(plat::HWND page, const std::wstring& rootId, const std::wstring& rootName, int tab, PathQuery paths,
            ChildQuery children, DropListFn dropList);

  ShareCrumbs& Crumbs() { return crumbs_; }

 private:
  bool CurrentCrumbs(std::vector<AddrListEntry>& crumbs) const override;
  std::vector<AddrListEntry> SubFolders(const AddrListEntry& crumb) const override;
  void PostSelect(const AddrListEntry& crumb) const override;
  bool CrumbsAnswer() const override { return Tab() == 0; }

  ShareCrumbs crumbs_;
  ChildQuery children_;
};
