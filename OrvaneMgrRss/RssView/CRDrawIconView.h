#pragma once

#include <string>

#include "mfcctrl/Painter/CDrawIconBase.h"

// The icon grid inside a public account's published folders: the base grid with the empty
// folder picture "images/MyDocImg/EmptyFolder.png" of the program folder. GUI thread only.
class CRDrawIconView : public CDrawIconBase {
 public:
  // images and clock outlive the painter; pictures from programDir (empty: none).
  CRDrawIconView(CImageCache& images, plat::Clock& clock, const std::wstring& programDir);

  bool DrawEmptyImage(DC& dc, int width, int height) override;

 private:
  std::wstring programDir_;
};
