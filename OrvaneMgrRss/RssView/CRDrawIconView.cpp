/*
 * Sets up the icon grid for published folders and chooses its empty-folder picture just before
 * each empty draw, leaving the drawing to CDrawBase.
 */
#include "RssView/CRDrawIconView.h"

#include "RssView/RssPictures.h"

CRDrawIconView::CRDrawIconView(CImageCache& images, plat::Clock& clock, const std::wstring& programDir)
    : CDrawIconBase(images, clock), programDir_(programDir) {
  SetShowTransfer(1);
}

bool CRDrawIconView::DrawEmptyImage(DC& dc, int width, int height) {
  SetEmptyImagePath(RssEmptyFolderPicture(programDir_));
  return CDrawBase::DrawEmptyImage(dc, width, height);
}
