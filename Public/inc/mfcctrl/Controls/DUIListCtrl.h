#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/DUIBase.h"
#include "plat/ui/Image.h"

class CDUIScrollCtrl;

// The drawn list inside the address drop list: one row per entry (a sub-folder or one of
// the six categories) with an icon and a name, a hot row, and the entry the user is in
// drawn bold. The host forwards the mouse and keys, tells it the scroll position, and gets
// WM_ADDR_LIST_SCROLL when a key moves the hot row out of view; a choice goes to the
// request's owner as WM_ADDR_NAVIGATE. Host's GUI thread only.
class CDUIListCtrl : public CDUIBase {
 public:
  static constexpr int kRowHeight = 21;
  static constexpr int kTextX = 35;

  // Pictures from "images/MyDocImg" under the program folder.
  CDUIListCtrl();
  // Pictures from the given folder (full path).
  explicit CDUIListCtrl(const std::wstring& imageDir);
  ~CDUIListCtrl() override;

  // Takes the request's kind, owner, id, bold index and category flag, and its entries
  // except those under the formal or the drafts root (dropped); the hot row goes to 0.
  void SetItems(tagAddrListParam& request);
  // The host's vertical bar, read by the keyboard handling (not owned; may be null).
  void SetScrollBar(CDUIScrollCtrl* bar) { scrollBar_ = bar; }
  // First row and its pixel shift from the host's scroll position.
  void SetScrollOffset(int position);

  void Draw(plat::ui::DC& dc) override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void SetVisible(plat::BOOL visible) override;
  void ReleaseImages() override;
  // Up and Down move the hot row and bring it into view; Return chooses it.
  void OnKey(plat::UINT key);
  // Posts the entry at the index to the target window in the request's form.
  void Choose(int index);

  // The row at a point of the host's client area, or -1.
  int HitRow(int x, int y) const;
  int GetCount() const { return static_cast<int>(entries_.size()); }
  const AddrListEntry& GetEntry(int index) const { return *entries_[static_cast<std::size_t>(index)]; }
  int GetHotRow() const { return hotRow_; }
  int GetFirstRow() const { return firstRow_; }
  int GetTopOffset() const { return topOffset_; }

 private:
  void LoadImages(const std::wstring& dir);
  void DrawRows(plat::ui::DC& dc, int width, int height) const;
  const plat::ui::Image* IconFor(int row) const;
  bool IsBold(int row) const;
  void BringHotRowIntoView();

  CDUIScrollCtrl* scrollBar_ = nullptr;
  plat::ui::Image hotImage_;
  std::array<plat::ui::Image, 6> icons_;  // folder, pictures, video, documents, music, other
  std::wstring currentId_;
  std::vector<std::unique_ptr<AddrListEntry>> entries_;
  int boldIndex_ = -1;
  int choiceKind_ = 0;
  int topOffset_ = 0;
  int firstRow_ = 0;
  int hotRow_ = 3;
  plat::HWND target_ = nullptr;
  int category_ = 0;
};
