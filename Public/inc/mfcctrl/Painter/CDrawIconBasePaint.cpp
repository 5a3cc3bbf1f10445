/*
 * Paints the icon grid and collects the thumbnails it lacks. Paint brings the visible range up to
 * date, draws the frames and tiles in back-to-front order and finally hands over the collected
 * requests. For each item DrawItem layers picture, video sign, transfer parts, share badge and
 * name. DrawPicture prefers a cached thumbnail and falls back to the file-type icon, while
 * FindThumbnail queues a request for a missing one. paintThumbFolder_ and thumbnailRequests_ carry
 * state between these steps within one paint.
 */
#include <algorithm>

#include "Cache/CacheFile.h"
#include "Cache/CachePubAccItem.h"
#include "mfcctrl/Draw/BitmapOps.h"
#include "mfcctrl/Draw/CImage.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/Painter/CDrawIconBase.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "mfcctrl/View/KeywordHighlight.h"
#include "plat/Utf16Units.h"

using plat::ui::POINT;

namespace {

constexpr double kFadeKeep = 0.5;
constexpr int kCapWidth = 6;
constexpr int kProgressStripWidth = 81;
constexpr int kProgressFillStripWidth = 63;

// The picture as a 32-bit bitmap with straight alpha, as the fade expects it.
bool ToBitmap(const plat::ui::Image& image, CImage& out) {
  const int width = static_cast<int>(image.GetWidth());
  const int height = static_cast<int>(image.GetHeight());
  if (!out.Create(width, height, 32, true)) return false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const plat::ui::Color c = image.GetPixel(x, y);
      plat::BYTE* pixel = out.GetPixelAddress(x, y);
      pixel[0] = c.b;
      pixel[1] = c.g;
      pixel[2] = c.r;
      pixel[3] = c.a;
    }
  }
  return true;
}

// A bar 6 pixels high from a strip with 6-pixel end caps, its middle stretched.
void DrawStripBar(plat::ui::DC& dc, const plat::ui::Image& strip, int x, int y, int width, int stripWidth) {
  // The right cap is cut from the strip's end, so the nominal width is limited to the picture's
  // real width to keep the source inside it.
  const int w = std::min(stripWidth, static_cast<int>(strip.GetWidth()));
  dc.DrawImage(strip, {x, y, x + kCapWidth, y + kCapWidth}, {0, 0, kCapWidth, kCapWidth});
  // Up to 12 pixels there is no room for a middle, and both caps are drawn whole: a width of 3
  // still shows a bar of 12.
  if (width <= 2 * kCapWidth) {
    dc.DrawImage(strip, {x + kCapWidth, y, x + 2 * kCapWidth, y + kCapWidth}, {w - kCapWidth, 0, w, kCapWidth});
    return;
  }
  // For a width of 50 and an 81-pixel strip, the 69 source pixels between the caps are squeezed
  // into 38.
  dc.DrawImage(strip, {x + kCapWidth, y, x + width - kCapWidth, y + kCapWidth},
               {kCapWidth, 0, w - kCapWidth, kCapWidth});
  dc.DrawImage(strip, {x + width - kCapWidth, y, x + width, y + kCapWidth}, {w - kCapWidth, 0, w, kCapWidth});
}

const wchar_t* StateBadge(int state) {
  switch (state) {
    case 101:
    case 102:
    case 150:
      return L"UpStateLogoObj";
    case 199:
    case 299:
      return L"Pause_o";
    default:
      // DrawTransferParts is reached only for states in transfer, which leaves 201 and 250 for
      // this case.
      return L"DownStateLogoObj";
  }
}

// The thumbnail address of an item and the third text of its request.
std::pair<std::wstring, std::wstring> ThumbnailSource(const CacheItem& item) {
  // IsFile is the type tag that makes each downcast valid; it must match the object's real class.
  // Other kinds yield an empty address, which means no request.
  if (item.IsFile == kCacheItemPubAcc) return {static_cast<const CachePubAccItem&>(item).ThumbURL, {}};
  if (item.IsFile == kCacheItemFile) return {static_cast<const CacheFile&>(item).ThumbnailUrl, item.Etage};
  return {};
}

}  // namespace

void CDrawIconBase::Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) {
  // An empty search result shows its own picture and no upload tile.
  if (searchMode_ != 0 && itemCount_ == 0) {
    DrawEmptySearchImage(dc, clientWidth, clientHeight);
    return;
  }
  // Text must not fill its background, or names would cover the hover and selection frames beneath
  // them.
  dc.SetBkMode(plat::ui::TRANSPARENT);
  if (itemCount_ == 0) {
    // Without items the upload tile takes slot 0, and it is drawn without its label.
    if (uploadTileOn_ != 0) DrawUploadTile(dc, plat::ui::OffsetRect(grid_.SlotRect(0), -sx, -sy), false);
    DrawEmptyImage(dc, clientWidth, clientHeight);
    return;
  }
  UpdateVisibleRange(clientWidth, clientHeight, sx, sy);
  // Fetched once per paint; every thumbnail lookup below uses this folder.
  paintThumbFolder_ = ThumbnailFolder();
  // Frames go down before the tiles so that pictures and names stay on top of them.
  if (hoverIndex_ >= 0 && hoverIndex_ < itemCount_) DrawFrame(dc, L"IconMouseOn", hoverIndex_, sx, sy);
  // The tile follows the last item, so it is drawn only when that item is in the visible range.
  if (UploadSlotCounts() && lastVisible_ == itemCount_ - 1) {
    DrawUploadTile(dc, plat::ui::OffsetRect(SpareRect(), -sx, -sy), true);
  }
  for (int i = std::max(firstVisible_, 0); i <= lastVisible_; ++i) {
    if (IsSelected(i)) DrawFrame(dc, L"IconMouseSelected", i, sx, sy);
    const RECT tile = plat::ui::OffsetRect(SlotRect(i), -sx, -sy);
    DrawItem(dc, i, tile.left, tile.top, tile.right, tile.top + grid_.ImageHeight());
  }
  // The band comes after all tiles so that it lies over them.
  if (bandActive_ != 0) DrawSelectionBand(dc, clientWidth, clientHeight, sx, sy);
  // Needed after the loop, when all visible items have queued their requests. The early returns
  // above draw no items and so have nothing to hand over.
  HandOverCollected();
}

void CDrawIconBase::DrawItem(DC& dc, int index, int left, int top, int right, int) {
  const CacheItem* item = ItemAt(index);
  if (item == nullptr) return;
  // The passed bottom covers just the image part; the full tile, including the name, is derived
  // from the top.
  const RECT tile = TileAt(left, top, right);
  const bool transfer = showTransfer_ != 0 && IsInTransfer(item->State);
  // Fades for flag 0x10000, or for a running transfer if this view shows transfers. Both can hold
  // at once, since the transfer state sits in the low 16 bits.
  DrawPicture(dc, *item, tile, (item->State & 0x10000) != 0 || transfer);
  if (item->Style == 3) {
    const wchar_t* name = hoverIndex_ == index ? L"videoSign_o" : L"videoSign_n";
    if (const Image* sign = GetSkinPicture(name); sign != nullptr && !sign->IsNull()) {
      const SIZE size{static_cast<int>(sign->GetWidth()), static_cast<int>(sign->GetHeight())};
      const POINT at = grid_.VideoSignPos(tile, size);
      dc.DrawImage(*sign, at.x, at.y);
    }
  }
  if (transfer) DrawTransferParts(dc, *item, index, tile);
  if (shareBadgesOn_ != 0 && (item->ShareType == 2 || item->ShareType == 3)) {
    DrawSkinPicture(dc, L"ShareIcon", CIconGridLayout::ShareBadgePos(tile));
  }
  DrawName(dc, *item, tile);
}

bool CDrawIconBase::DrawEmptyImage(DC&, int, int) { return true; }

void CDrawIconBase::DrawFrame(DC& dc, const wchar_t* picture, int index, int sx, int sy) {
  const Image* frame = GetSkinPicture(picture);
  if (frame == nullptr || frame->IsNull()) return;
  dc.DrawImage(*frame, plat::ui::OffsetRect(grid_.FrameRect(SlotRect(index)), -sx, -sy));
}

void CDrawIconBase::DrawSkinPicture(DC& dc, const wchar_t* name, POINT at) {
  const Image* picture = GetSkinPicture(name);
  if (picture != nullptr && !picture->IsNull()) dc.DrawImage(*picture, at.x, at.y);
}

void CDrawIconBase::DrawUploadTile(DC& dc, const RECT& tile, bool label) {
  const int spare = itemCount_;
  const wchar_t* name = pressedIndex_ == spare ? L"IconUpLoad_p"
                        : hoverIndex_ == spare ? L"IconUpLoad_o"
                                               : L"IconUpLoad_n";
  const Image* picture = GetSkinPicture(name);
  if (picture != nullptr && !picture->IsNull()) dc.DrawImage(*picture, CIconGridLayout::UploadPictureRect(tile));
  if (!label) return;
  RECT box = grid_.UploadLabelRect(tile);
  dc.DrawText(kUploadLabel, &box, tileNameFormat_);
}

void CDrawIconBase::DrawPicture(DC& dc, const CacheItem& item, const RECT& tile, bool faded) {
  const RECT area{tile.left, tile.top, tile.right, tile.top + CIconGridLayout::kPictureAreaHeight};
  // Only styles 1 and 3 look for a thumbnail. If none is cached yet, control falls through to the
  // icon, which serves as the placeholder.
  if (item.Style == 1 || item.Style == 3) {
    if (const CImage* thumb = FindThumbnail(item)) {
      const RECT at = CIconGridLayout::ImageRect(area, {thumb->GetWidth(), thumb->GetHeight()});
      CImage faint;
      // The fade works on a copy, because the cached bitmap is used again by later paints. If
      // copying fails, the thumbnail is drawn at full strength.
      if (faded && CopyImage(faint, *thumb)) {
        FadeImage(faint, kFadeKeep);
        faint.Draw(dc, at.left, at.top);
      } else {
        thumb->Draw(dc, at.left, at.top);
      }
      return;
    }
  }
  const Image* icon = GetItemIcon(kPictureIconTile, item);
  if (icon == nullptr || icon->IsNull()) return;
  RECT at;
  GetImageRect(&at, area, icon);
  CImage faint;
  if (faded && ToBitmap(*icon, faint)) {
    FadeImage(faint, kFadeKeep);
    faint.Draw(dc, at.left, at.top);
  } else {
    dc.DrawImage(*icon, at.left, at.top);
  }
}

void CDrawIconBase::DrawTransferParts(DC& dc, const CacheItem& item, int index, const RECT& tile) {
  const RECT button = CIconGridLayout::DeleteButtonRect(tile);
  DrawSkinPicture(dc, hoveredPart_ == index ? L"IConDelBtn_n" : L"IConDelBtn_o", {button.left, button.top});
  DrawProgress(dc, item, tile);
  DrawSkinPicture(dc, StateBadge(item.State & 0xFFFF), CIconGridLayout::StateBadgePos(tile));
}

void CDrawIconBase::DrawProgress(DC& dc, const CacheItem& item, const RECT& tile) {
  const RECT bar = grid_.ProgressRect(tile);
  if (const Image* back = GetSkinPicture(L"IConProgressBgImg"); back != nullptr && !back->IsNull()) {
    DrawStripBar(dc, *back, bar.left, bar.top, plat::ui::Width(bar), kProgressStripWidth);
  }
  const int fill = CIconGridLayout::ProgressFill(bar, item.Progress);
  // Zero progress must stop here, as DrawStripBar would draw two full caps even for an empty fill.
  if (item.Progress <= 0 || fill <= 0) return;
  if (const Image* fore = GetSkinPicture(L"IConProgressForeImg"); fore != nullptr && !fore->IsNull()) {
    DrawStripBar(dc, *fore, bar.left, bar.top, fill, kProgressFillStripWidth);
  }
}

void CDrawIconBase::DrawName(DC& dc, const CacheItem& item, const RECT& tile) {
  RECT box = grid_.NameBox(tile);
  if (searchMode_ != 0) {
    const std::wstring name(plat::CutToUtf16Units(item.Name, kMaxSearchText));
    const std::wstring keyword(plat::CutToUtf16Units(searchKeyword_, kMaxSearchText));
    DrawHighlightedName(dc, {singleLineFormat_, tileNameFormat_}, highlightColour_, lineHeight_, name, keyword, box);
    return;
  }
  // The name being edited is left out. The check for an empty key keeps items with an empty Id
  // from matching when nothing is edited.
  if (!editingKey_.empty() && item.Id == editingKey_) return;
  dc.DrawText(item.Name, &box, tileNameFormat_);
}

// ---- thumbnails ----

const CImage* CDrawIconBase::FindThumbnail(const CacheItem& item) {
  const CImageCache::Thumbnail found = images_.FindThumbnail(item.Id, paintThumbFolder_);
  if (found.bitmap != nullptr) {
    // The thumbnail has arrived, so the id no longer needs to be held back in pending_.
    pending_.Done(item.Id);
    return found.bitmap;
  }
  if (found.request) QueueThumbnailRequest(item);
  return nullptr;
}

void CDrawIconBase::QueueThumbnailRequest(const CacheItem& item) {
  auto [address, third] = ThumbnailSource(item);
  // The address is tested first, so an item without one is never registered in pending_.
  if (address.empty() || !pending_.TryRequest(item.Id)) return;
  // A raw owning pointer; HandOverCollected deletes it after moving the strings out.
  thumbnailRequests_.push_back(new StringTriple{item.Id, std::move(address), std::move(third)});
}

void CDrawIconBase::HandOverCollected() {
  if (thumbnailRequests_.empty()) return;
  std::vector<ThumbRequest> requests;
  requests.reserve(thumbnailRequests_.size());
  // Takes the pointers over from the base's list, so each one is deleted here exactly once.
  for (StringTriple* request : TakeThumbnailRequests()) {
    requests.push_back({std::move(request->first), std::move(request->second)});
    delete request;
  }
  HandOverThumbRequests(std::move(requests));
}
