#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RssAddrBar/RssCrumbs.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/Skin/AddrSegmentRow.h"
#include "plat/WinTypes.h"

// One subfolder as the folder source lists it: id, name and tag.
struct RssChildFolder {
  std::wstring id;
  std::wstring name;
  std::wstring tag;
};

// The address bar of one tab of the subscription page, on the page's form: a crumb per
// folder from the tab's root ("订阅中心" or "我的订阅") to the folder shown (clones of
// "RdioFile" after "ArrowRightRadio", the leftmost hidden while the row is too wide), each
// crumb's arrow dropping down its subfolders, the root arrow dropping down the two roots,
// the folder icon opening the path's first crumb. A chosen place reaches the page as
// WM_ADDR_NAVIGATE (1265) posted with an AddrListEntry {folder id, name, parent id, tag}
// that the page takes with plat::AdoptRecord; the drop list posts the same record (kind 2).
// History and crumb paths: RssCrumbs. GUI thread only.
class CAddrBar {
 public:
  // The subfolders of a folder; empty when there are none or on failure.
  using ChildQuery = std::function<std::vector<RssChildFolder>(const std::wstring& id)>;
  // Shows or hides the drop list (the host's code 1264); the request lives during the call.
  using DropListFn = std::function<void(tagAddrListParam&)>;
  static constexpr std::size_t kMaxListIndex = 5000;

  void BindControls(plat::skin::Skin* skin, plat::skin::ISkinObjResBase* form);
  // Once: where subfolders come from, the page, the root (current with an empty tag).
  void Init(ChildQuery children, plat::HWND page, const std::wstring& rootId, const std::wstring& rootName);
  // 0 subscription centre, 1 my subscriptions; -1 until set.
  void SetTab(int tab) { tab_ = tab; }
  int Tab() const { return tab_; }
  void SetDropList(DropListFn dropList) { dropList_ = std::move(dropList); }
  // Measures crumb texts (tests); empty: the skin's font.
  void SetTextWidth(CAddrSegmentRow::TextWidthFn textWidth) { row_.SetTextWidth(std::move(textWidth)); }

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
  const CAddrSegmentRow& Row() const { return row_; }
  // The crumbs of the current folder, when a path is cached for it.
  void Refresh();
  void HideAllCrumbs() { row_.Clear(); }
  void OnSize();
  // A click on one of the bar's controls; false when it is not the bar's or did nothing
  // that lasts (the page then calls HideDropList).
  bool OnClick(plat::skin::CtrlBase* control);
  void ResetArrows() { row_.ResetArrows(); }
  // The arrows reset and the drop list hidden.
  void HideDropList();
  // The page got WM_ADDR_LIST_CLOSED.
  void OnDropListClosed();

 private:
  bool OnCrumbClick(std::size_t index);
  bool OnRootArrowClick();
  void ShowList(tagAddrListParam& request, plat::POINT corner);
  void CloseOpenList();
  void PostSelect(const AddrCrumbEx& crumb) const;

  RssCrumbs crumbs_;
  CAddrSegmentRow row_;
  plat::skin::ISkinObjResBase* form_ = nullptr;
  plat::HWND page_ = nullptr;
  ChildQuery children_;
  DropListFn dropList_;
  int tab_ = -1;
  plat::skin::CtrlBase* openArrow_ = nullptr;
};
