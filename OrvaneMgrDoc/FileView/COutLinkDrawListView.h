#pragma once

#include <string>

#include "mfcctrl/Painter/CDrawListBase.h"
#include "plat/ui/Image.h"

// The list of the user's share links: the linked item's name, the browse, download and
// save counts and the share time. While the link-copied flag is set a notice picture stays
// at the bottom of the view.
class COutLinkDrawListView : public CDrawListBase {
 public:
  enum Column { kNameColumn, kBrowseColumn, kDownloadColumn, kSaveColumn, kShareTimeColumn };
  static constexpr plat::ui::COLORREF kDetailColour = plat::ui::RGB(120, 120, 120);
  static constexpr int kCopiedNoticeWidth = 210;  // centres the notice
  static constexpr int kCopiedNoticeBottom = 60;  // its top above the client's bottom

  // Pictures from the running program's folder.
  COutLinkDrawListView();
  // Pictures from programDir (empty: none).
  explicit COutLinkDrawListView(const std::wstring& programDir);

  void SetLinkCopied(int copied) { linkCopied_ = copied; }
  int GetLinkCopied() const { return linkCopied_; }

  int GetViewKind() override { return kViewKindShareLinks; }
  // The list, then the copied notice while the flag is set.
  void Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) override;
  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override;
  // The empty link list's picture; true.
  bool DrawEmptyImage(DC& dc, int width, int height) override;

 private:
  std::wstring programDir_;
  int linkCopied_ = 0;
  Image copiedPicture_;
};
