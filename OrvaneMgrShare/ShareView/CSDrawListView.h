#pragma once

#include <string>

#include "ShareView/SharerLookup.h"
#include "mfcctrl/Painter/CDrawListBase.h"

// The detail list of the share view: name (with the "IconNew" badge on unread shares),
// sharer, size and time, then the transfer state. At the received root (root flag set and
// the shown folder the root) the time is the share's and the sharer column shows who
// shared it; elsewhere the time is the item's own. GUI thread only.
class CSDrawListView : public CDrawListBase {
 public:
  enum Column { kNameColumn, kSharerColumn, kSizeColumn, kTimeColumn };
  static constexpr plat::ui::COLORREF kDetailColour = plat::ui::RGB(120, 120, 120);

  // Pictures from programDir (empty: none); sharers: the received shares' rows.
  CSDrawListView(const std::wstring& programDir, SharerLookup sharers);

  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override;
  // The empty received or sent list, by the cache the view data reads.
  bool DrawEmptyImage(DC& dc, int width, int height) override;

  void SetRootFlag(bool on) { rootFlag_ = on; }
  bool RootFlag() const { return rootFlag_; }
  // Column 4 sorts by share time (9) at the received root, else by update time (2).
  void SetTimeColumnSort();
  bool AtReceivedRoot() const;

 private:
  void DrawUnreadBadge(DC& dc, const std::wstring& name, const RECT& cell);

  std::wstring programDir_;
  SharerLookup sharers_;
  bool rootFlag_ = true;
};
