#pragma once

#include <string>

#include "mfcctrl/Painter/CDrawIconBase.h"
#include "plat/ui/Image.h"

// The icon grid of files and folders. Transfers, share badges and the upload tile are on;
// the view turns the upload tile off in search results and categories.
class CDrawIconView : public CDrawIconBase {
 public:
  // Where the upload hint goes over an empty grid.
  static constexpr plat::ui::POINT kUploadHintAt{60, 65};

  // Pictures from the running program's folder, the process's image cache.
  CDrawIconView();
  // Pictures from programDir (empty: none); images and clock must outlive the painter.
  CDrawIconView(CImageCache& images, plat::Clock& clock, const std::wstring& programDir);

  // The empty search result in search mode or with the location flag, else the empty
  // folder, centred; then the upload hint while the upload tile is on. True.
  bool DrawEmptyImage(DC& dc, int width, int height) override;

 private:
  // Flags on and the upload hint loaded.
  void InitView();

  std::wstring programDir_;
  Image uploadHint_;
};
