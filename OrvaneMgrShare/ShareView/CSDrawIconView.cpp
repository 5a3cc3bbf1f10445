/*
 * Draws the share view's icon tiles and its empty state. Both overrides let the base class draw
 * first and then lay their own picture on top, the unread badge or the upload hint.
 */
#include "ShareView/CSDrawIconView.h"

#include "Cache/CacheItem.h"
#include "ShareView/SharePictures.h"
#include "mfcctrl/Draw/ImageLoad.h"

namespace {

constexpr int kTileBadgeFromRight = 43;
constexpr int kTileBadgeDown = 12;

}  // namespace

CSDrawIconView::CSDrawIconView(CImageCache& images, plat::Clock& clock, const std::wstring& programDir)
    : CDrawIconBase(images, clock), programDir_(programDir) {
  SetShowTransfer(1);
  if (!programDir_.empty()) LoadImageFromFile(programDir_ + kUploadHintPicture, &uploadHint_);
}

void CSDrawIconView::DrawItem(DC& dc, int index, int left, int top, int right, int bottom) {
  CDrawIconBase::DrawItem(dc, index, left, top, right, bottom);
  const CacheItem* item = ItemAt(index);
  // BeRead is 1 for an unread share, despite its name.
  if (item == nullptr || item->BeRead != 1) return;
  const Image* badge = GetSkinPicture(kUnreadBadge);
  if (badge != nullptr && !badge->IsNull()) dc.DrawImage(*badge, right - kTileBadgeFromRight, top + kTileBadgeDown);
}

bool CSDrawIconView::DrawEmptyImage(DC& dc, int width, int height) {
  // The path is set on each draw because the tab, and with it the view data, can change between
  // draws.
  SetEmptyImagePath(EmptySharePicture(programDir_, GetViewData()));
  const bool drawn = CDrawBase::DrawEmptyImage(dc, width, height);
  if (emptyFolderHint_ && !uploadHint_.IsNull()) dc.DrawImage(uploadHint_, kUploadHintAt.x, kUploadHintAt.y);
  return drawn;
}
