#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/Skin/AddrSegmentRow.h"
#include "plat/WinTypes.h"

// What the plug-in pages' address bars share, on the page's form: a crumb per folder of the
// current path (clones of "RdioFile" after "ArrowRightRadio", the leftmost hidden while the
// row is too wide), a crumb's arrow dropping down its subfolders with the next crumb's
// folder bold, the category arrow dropping down the roots with the tab's root bold, the
// folder icon choosing the path's first crumb, and one drop list open at a time. What a
// crumb holds, where subfolders come from and the record a choice posts belong to the
// derived bar; crumbs and subfolders reach this class as AddrListEntry {id, name, parent
// id, tag}. GUI thread only.
class CAddrCrumbBar {
 public:
  // Shows or hides the drop list (the host's code 1264); the request lives during the call.
  using DropListFn = std::function<void(tagAddrListParam&)>;
  static constexpr std::size_t kMaxListIndex = 5000;  // lists end after the entry of this index

  CAddrCrumbBar(const CAddrCrumbBar&) = delete;
  CAddrCrumbBar& operator=(const CAddrCrumbBar&) = delete;

  void BindControls(plat::skin::Skin* skin, plat::skin::ISkinObjResBase* form);
  void SetDropList(DropListFn dropList) { dropList_ = std::move(dropList); }
  // Measures crumb texts (tests); empty: the skin's font.
  void SetTextWidth(CAddrSegmentRow::TextWidthFn textWidth) { row_.SetTextWidth(std::move(textWidth)); }
  // The tab whose root the category list shows bold; -1 until set.
  int Tab() const { return tab_; }

  const CAddrSegmentRow& Row() const { return row_; }
  // The crumbs of the current folder, when its path is known and the controls are bound.
  void Refresh();
  void HideAllCrumbs() { row_.Clear(); }
  void OnSize();
  // A click on one of the bar's controls; false when it is not the bar's or did nothing
  // that lasts (the page then resets the arrows or hides the drop list).
  bool OnClick(plat::skin::CtrlBase* control);
  void ResetArrows() { row_.ResetArrows(); }
  // The arrows reset and the drop list hidden.
  void HideDropList();
  // The page got WM_ADDR_LIST_CLOSED.
  void OnDropListClosed();

 protected:
  // listKind: the drop lists' record form (AddrListParam.h); crumbExtra: pixels a crumb
  // shown again is wider than its text; roots: the category list, (id, name).
  CAddrCrumbBar(int listKind, int crumbExtra, std::vector<AddrChoicePair> roots);
  virtual ~CAddrCrumbBar() = default;

  void SetPage(plat::HWND page) { page_ = page; }
  plat::HWND Page() const { return page_; }
  void SetTab(int tab) { tab_ = tab; }

  // The current folder's crumbs, outermost first; false while its path is not known.
  virtual bool CurrentCrumbs(std::vector<AddrListEntry>& crumbs) const = 0;
  // The subfolders of crumb's folder, crumb's id as their parent; empty when there are
  // none or on failure.
  virtual std::vector<AddrListEntry> SubFolders(const AddrListEntry& crumb) const = 0;
  // Posts WM_ADDR_NAVIGATE with the record for crumb to the page.
  virtual void PostSelect(const AddrListEntry& crumb) const = 0;
  // Whether the crumbs and the folder icon answer clicks.
  virtual bool CrumbsAnswer() const { return true; }

 private:
  bool OnCrumbClick(std::size_t index);
  bool OnRootArrowClick();
  void ShowList(tagAddrListParam& request, plat::POINT corner);
  void CloseOpenList();
  void Hide();

  const int listKind_;
  const int crumbExtra_;
  const std::vector<AddrChoicePair> roots_;
  CAddrSegmentRow row_;
  plat::skin::ISkinObjResBase* form_ = nullptr;
  plat::HWND page_ = nullptr;
  DropListFn dropList_;
  int tab_ = -1;
  plat::skin::CtrlBase* openArrow_ = nullptr;
};
