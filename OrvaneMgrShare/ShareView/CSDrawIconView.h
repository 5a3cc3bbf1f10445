#pragma once

#include <string>

#include "mfcctrl/Painter/CDrawIconBase.h"

// The icon grid of the share view: the base tile, with the "IconNew" badge on unread
// shares; the empty received or sent list by the cache the view data reads, with the upload
// hint below it in a folder that takes uploads. GUI thread.
class CSDrawIconView : public CDrawIconBase {
 public:
  // images and clock outlive the painter; pictures from programDir (empty: none).
  CSDrawIconView(CImageCache& images, plat::Clock& clock, const std::wstring& programDir);

  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override;
  bool DrawEmptyImage(DC& dc, int width, int height) override;

  // Whether an empty folder shows the upload hint (a received shared folder, which takes
  // uploads); off at the start.
  void SetEmptyFolderHint(bool on) { emptyFolderHint_ = on; }

  static constexpr plat::ui::POINT kUploadHintAt{60, 65};

 private:
  std::wstring programDir_;
  Image uploadHint_;
  bool emptyFolderHint_ = false;
};
