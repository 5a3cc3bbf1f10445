#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ShareAddrBar/ShareCrumbs.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/Skin/AddrSegmentRow.h"
#include "plat/WinTypes.h"

// The address bar of one tab of the share page, on the page's form: a crumb per folder
// from the tab's root to the folder shown (clones of "RdioFile" after "ArrowRightRadio",
// the leftmost hidden while the row is too wide), each crumb's arrow dropping down its
// subfolders, the root arrow dropping down the two tab roots, the folder icon opening the
// received root. A chosen place reaches the page as WM_ADDR_NAVIGATE (1265) with a
// StringTriple {folder id, parent id, name}. History and crumb paths: ShareCrumbs.
// GUI thread only.
class CAddrBar {
 public:
  using Pair = std::pair<std::wstring, std::wstring>;  // (id, name)
  // The subfolders of a folder, (id, name); empty when there are none or on failure.
  using ChildQuery = std::function<std::vector<Pair>(const std::wstring& id)>;
  // Shows or hides the drop list (the host's code 1264).
  using DropListFn = std::function<void(tagAddrListParam&)>;
  static constexpr std::size_t kMaxListIndex = 5000;

  void BindControls(plat::skin::Skin* skin, plat::skin::ISkinObjResBase* form);
  // Once: the page, the root, where paths and subfolders come from, and the tab (0 received
  // shares, 1 sent shares).
  void Init(plat::HWND page, const std::wstring& rootId, const std::wstring& rootName, int tab, PathQuery paths,
            ChildQuery children, DropListFn dropList);

  ShareCrumbs& Crumbs() { return crumbs_; }
  // The crumbs of the current folder, when a path is cached for it.
  void Refresh();
  void HideAllCrumbs() { row_.Clear(); }
  void OnSize();
  // A click on one of the bar's controls; false when it is not the bar's or it did
  // nothing that lasts (the page then resets the arrows).
  bool OnClick(plat::skin::CtrlBase* control);
  void ResetArrows() { row_.ResetArrows(); }
  void OnDropListClosed();

 private:
  bool OnCrumbClick(std::size_t index);
  bool OnRootArrowClick();
  void ShowList(tagAddrListParam& request, plat::POINT corner);
  void CloseOpenList();
  void PostSelect(const AddrCrumb& crumb) const;

  ShareCrumbs crumbs_;
  CAddrSegmentRow row_;
  plat::skin::ISkinObjResBase* form_ = nullptr;
  plat::HWND page_ = nullptr;
  ChildQuery children_;
  DropListFn dropList_;
  std::wstring rootId_;
  int tab_ = -1;
  plat::skin::CtrlBase* openArrow_ = nullptr;
};
