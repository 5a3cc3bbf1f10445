/*
 * Sets the icon grid's flags and loads its hint picture at construction, then draws an empty view
 * in two layers, the base picture first and the upload hint over it.
 */
#include "FileView/CDrawIconView.h"

#include "FileView/FileViewPictures.h"
#include "mfcctrl/Draw/ImageLoad.h"

CDrawIconView::CDrawIconView() : programDir_(file_view::RunningProgramDir()) { InitView(); }

CDrawIconView::CDrawIconView(CImageCache& images, plat::Clock& clock, const std::wstring& programDir)
    : CDrawIconBase(images, clock), programDir_(programDir) {
  InitView();
}

void CDrawIconView::InitView() {
  SetUploadTile(1);
  SetShowTransfer(1);
  SetShareBadges(1);
  const std::wstring hint = file_view::ProgramPicture(programDir_, file_view::kEmptyFolderDetailPicture);
  if (!hint.empty()) LoadImageFromFile(hint, &uploadHint_);
}

bool CDrawIconView::DrawEmptyImage(DC& dc, int width, int height) {
  // Chosen again at each draw, because search mode and the location flag change during the
  // painter's life.
  SetEmptyImagePath(file_view::EmptyFilesPicture(programDir_, searchMode_, locationColumn_));
  CDrawBase::DrawEmptyImage(dc, width, height);
  if (GetUploadTile() != 0 && !uploadHint_.IsNull()) dc.DrawImage(uploadHint_, kUploadHintAt.x, kUploadHintAt.y);
  return true;
}
