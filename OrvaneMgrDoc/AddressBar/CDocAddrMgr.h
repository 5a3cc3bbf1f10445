#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AddressBar/AddrFolderMap.h"
#include "AddressBar/AddrHistory.h"
#include "AddressBar/IAddrCatalog.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/Skin/AddrSegmentRow.h"
#include "plat/msg/Messages.h"
#include "plat/skin/ISkinObjResBase.h"
#include "plat/skin/Skin.h"
#include "plat/skin/SkinTypes.h"

// The address bar of the file-manager window: a row of segment buttons from the root down
// to the current folder, each opening a drop list of its folder's sub-entries by its arrow,
// the category arrow with the category list, and the back/forward history of locations.
// It never navigates by itself: it posts WM_ADDR_NAVIGATE with a heap AddrChoicePair to the
// owner window, which loads the location and tells the bar. A plain member of the window;
// the buttons are controls of the window's form. GUI thread only.
class CDocAddrMgr {
 public:
  using Pair = std::pair<std::wstring, std::wstring>;  // (id, name)
  // Shows or hides the drop list for a request (the default: CAddrListDlg).
  using DropListFn = std::function<void(tagAddrListParam&)>;

  static constexpr int kMaxListIndex = 5000;  // lists end after the entry of this index

  explicit CDocAddrMgr(IAddrCatalog* catalog = nullptr);

  void SetDropList(DropListFn dropList) { dropList_ = std::move(dropList); }
  void SetTextWidth(CAddrSegmentRow::TextWidthFn textWidth) { row_.SetTextWidth(std::move(textWidth)); }

  // Once, after the window's form loaded, before Init.
  void BindControls(plat::skin::Skin* skin, plat::skin::ISkinObjResBase* form);
  void Init(plat::HWND owner, const std::wstring& location);

  void SetCurrentPath(const std::wstring& location);
  std::wstring GetCurrentPath() const { return current_; }
  std::wstring GetHistoryCurrent() const { return history_.Current(); }
  int GetHistoryIndex() const { return history_.Index(); }
  const std::vector<std::wstring>& GetHistory() const { return history_.Entries(); }

  void CommitHistory();
  // One step back / forward, then refresh; nothing at either end.
  void GoBack();
  void GoForward();
  void InsertHistory(const std::wstring& location);
  bool RemoveHistoryAt(int position, const std::wstring& location, bool stepBack);
  bool RemoveHistoryIds(const std::vector<std::wstring>& locations);

  void RememberFolder(const std::wstring& id, const std::wstring& parentId, const std::wstring& name);
  void CollectSubFolders(const std::wstring& folderId, std::vector<std::wstring>& out) const;
  // Returns the history's length.
  int ReplaceFolderId(const std::wstring& newId, const std::wstring& oldId);

  void Refresh();
  void ShowLabel(const std::wstring& text);
  void AddSpecialItem(const std::wstring& id, const std::wstring& name);
  void ClearSpecialItems() { special_.clear(); }
  const std::vector<Pair>& SpecialItems() const { return special_; }
  Pair GetLastSegment() const;
  const std::vector<Pair>& Segments() const { return segments_; }

  // Every click of the window's form, before the window's own handling: true when the bar
  // opened a drop list or took the folder icon's click.
  bool OnCtrlClick(plat::skin::CtrlBase* control);
  void ResetArrows() { row_.ResetArrows(); }
  // Hides the drop list, whichever arrow opened it.
  void HideDropList();
  void OnSize();
  void OnDropListClosed();

  const CAddrSegmentRow& Row() const { return row_; }
  plat::skin::CtrlBase* OpenArrow() const { return openArrow_; }
  bool IsLabelShown() const { return label_; }

 private:
  bool LoadSegments();
  void ShowSingle(const std::wstring& text);
  bool OnSegmentClick(int index);
  bool OnCategoryClick();
  void CloseOpenList();
  void PostNavigate(const Pair& target) const;
  void ShowRequest(tagAddrListParam& request, plat::POINT corner);
  int BoldCategory() const;

  IAddrCatalog* catalog_;
  DropListFn dropList_;
  std::vector<Pair> segments_;
  std::vector<Pair> special_;
  AddrFolderMap folders_;
  AddrHistory history_;
  std::wstring current_;
  plat::skin::ISkinObjResBase* form_ = nullptr;
  CAddrSegmentRow row_;
  plat::skin::CtrlBase* openArrow_ = nullptr;
  plat::HWND owner_ = nullptr;
  bool label_ = false;
};
