/*
 * Paints the account tiles, the recommendations header and the empty subscription centre. Paint
 * first fits the shared layout to the client size, then draws the tiles from the first one in view
 * downwards, turning document coordinates into client ones by subtracting the scroll position.
 * Hover and press state, set by the mouse handlers, selects the picture variants. Logos found
 * missing on the way are gathered in logos_ and handed over as one batch when the tiles are done.
 */
#include <algorithm>

#include "Cache/CachePubAccItem.h"
#include "RssView/CRDrawTileView.h"
#include "RssView/IPubAccViewSource.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/View/CDataManager.h"

namespace {

using plat::ui::RGB;

constexpr plat::ui::COLORREF kHeaderColour = RGB(131, 131, 131);
constexpr plat::ui::COLORREF kLinkColour = RGB(51, 128, 255);
constexpr plat::ui::COLORREF kNameColour = RGB(102, 48, 188);
constexpr plat::ui::COLORREF kDescColour = RGB(103, 103, 103);
constexpr plat::ui::COLORREF kPendingColour = RGB(51, 51, 51);
constexpr plat::ui::COLORREF kWhite = RGB(255, 255, 255);
constexpr wchar_t kHeaderText[] = L"你还没有订阅任何内容，为你推荐以下热门栏目";
constexpr int kHeaderTop = 25;
constexpr int kHeaderBottom = 45;
constexpr int kLogoInset = 9;
constexpr int kLogoSize = 74;
constexpr int kTextLeft = 100;
constexpr int kTextRight = 254;
constexpr int kNameTop = 7;
constexpr int kNameBottom = 27;
constexpr int kDescTop = 31;
constexpr int kDescBottomGap = 10;
constexpr int kUnreadNameWidth = 120;
constexpr int kBadgeGap = 2;
constexpr int kSeparatorX = 268;
constexpr int kSeparatorTop = 15;
constexpr int kSeparatorBottom = 75;
constexpr int kButtonX = 274;
constexpr int kButtonY = 4;
constexpr int kButtonRight = 358;
constexpr int kFrameX = 304;
constexpr int kFrameY = 21;
constexpr int kPendingTop = 55;
constexpr int kPendingBottom = 69;
constexpr plat::UINT kCentred = plat::ui::DT_CENTER | plat::ui::DT_VCENTER | plat::ui::DT_SINGLELINE | plat::ui::DT_NOPREFIX;
// Descriptions wrap over several lines; DT_EDITCONTROL leaves out a last line that would be only
// partly visible, and DT_END_ELLIPSIS marks text that was cut.
constexpr plat::UINT kDescFormat =
    plat::ui::DT_WORDBREAK | plat::ui::DT_EDITCONTROL | plat::ui::DT_END_ELLIPSIS | plat::ui::DT_NOPREFIX;

// Relies on the order of RssTilePicture: the hover picture must come one after the normal one and
// the pressed picture two after it.
RssTilePicture Shifted(RssTilePicture normal, int by) {
  return static_cast<RssTilePicture>(static_cast<int>(normal) + by);
}

}  // namespace

// Pressed wins over hover. OnLButtonUp leaves pressedIndex_ alone, so the last clicked tile keeps
// its pressed picture until another press, MoveFocus or ClearFocus changes it.
const plat::ui::Image* CRDrawTileView::StateImage(RssTilePicture normal, int index) {
  const int by = index == pressedIndex_ ? 2 : index == hoverIndex_ ? 1 : 0;
  return pictures_.Get(Shifted(normal, by));
}

// The same choice for the big buttons, but by part; pressedPart_ is cleared on release, so here
// the pressed picture ends with the click.
const plat::ui::Image* CRDrawTileView::PartImage(RssTilePicture normal, int part) {
  const int by = part == pressedPart_ ? 2 : part == hotPart_ ? 1 : 0;
  return pictures_.Get(Shifted(normal, by));
}

void CRDrawTileView::Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) {
  // The layout comes before everything else, because the tile rectangles, the header parts and
  // later hit tests are all computed from it. The header counts only in tab 0.
  layout_.Set(clientWidth, clientHeight, header_ && tab_ == 0);
  dc.SetBkMode(plat::ui::TRANSPARENT);
  if (itemCount_ == 0) {
    DrawEmptyImage(dc, clientWidth, clientHeight);
    return;
  }
  if (layout_.Header()) PaintHeader(dc, sy);
  for (int i = layout_.FirstIndexAt(sy); i < itemCount_; ++i) {
    const RECT tile = plat::ui::OffsetRect(layout_.TileRect(i), -sx, -sy);
    // Tiles are laid out row by row, so once one starts below the client area the rest do too.
    if (tile.top >= clientHeight) break;
    if (const Image* background = StateImage(RssTilePicture::kTileNormal, i)) {
      dc.DrawImage(*background, tile.left, tile.top);
    }
    DrawItem(dc, i, tile.left, tile.top, tile.right, tile.bottom);
    // The earlier pen is selected again after the line, so the DC does not keep a pen that belongs
    // to this painter.
    const plat::ui::Pen previous = dc.SelectPen(separator_);
    dc.MoveTo(tile.left + kSeparatorX, tile.top + kSeparatorTop);
    dc.LineTo(tile.left + kSeparatorX, tile.top + kSeparatorBottom);
    dc.SelectPen(previous);
  }
  // Handed over after the loop, so one paint makes at most one call with all its requests.
  if (!logos_.Empty()) HandOverLogos(logos_.Take());
}

void CRDrawTileView::PaintHeader(DC& dc, int sy) {
  RECT text{0, kHeaderTop - sy, layout_.ClientWidth(), kHeaderBottom - sy};
  dc.SelectFont(textFont_);
  dc.SetTextColor(kHeaderColour);
  dc.DrawText(kHeaderText, &text, kCentred);
  RECT button = plat::ui::OffsetRect(OneKeyRect(), 0, -sy);
  if (const Image* picture = PartImage(RssTilePicture::kOneKeyNormal, kPartOneKey)) {
    dc.DrawImage(*picture, button);
  }
  dc.SelectFont(titleFont_);
  dc.SetTextColor(kWhite);
  dc.DrawText(L"一键订阅", &button, kCentred);
  RECT more = plat::ui::OffsetRect(MoreRect(), 0, -sy);
  // The link stays underlined while pressed, even if the cursor has moved off it.
  const bool linkHot = hotPart_ == kPartMore || pressedPart_ == kPartMore;
  dc.SelectFont(linkHot ? linkHotFont_ : textFont_);
  dc.SetTextColor(kLinkColour);
  dc.DrawText(L"查看更多", &more, kCentred);
}

void CRDrawTileView::DrawItem(DC& dc, int index, int left, int top, int, int) {
  const CachePubAccItem* account = AccountAt(index);
  if (account == nullptr) return;
  DrawLogo(dc, *account, index, left, top);
  DrawName(dc, *account, left, top);
  // The text block starts right of the logo, which ends at 9 + 74 = 83, and stops at 254, short of
  // the separator at 268.
  RECT desc{left + kTextLeft, top + kDescTop, left + kTextRight, top + CTileLayout::kTileHeight - kDescBottomGap};
  dc.SelectFont(detailFont_);
  dc.SetTextColor(kDescColour);
  dc.DrawText(account->Desc, &desc, kDescFormat);
  DrawButtonArea(dc, *account, left, top);
}

void CRDrawTileView::DrawLogo(DC& dc, const CachePubAccItem& account, int index, int x, int y) {
  const std::wstring folder = viewData_ != nullptr ? viewData_->GetThumbnailDir() : std::wstring();
  const CImageCache::Thumbnail logo = images_.FindThumbnail(account.Id, folder);
  if (logo.bitmap != nullptr) {
    // Tells the request list that this logo is there now.
    logos_.Arrived(account.Id);
    logo.bitmap->Draw(dc, x + kLogoInset, y + kLogoInset);
  } else {
    // A request needs a folder to store the logo in and an address to fetch it from; lacking
    // either, the default logo is shown and nothing is asked for.
    if (logo.request && !folder.empty() && !account.BigThumbURL.empty()) CollectLogo(account);
    if (const Image* fallback = pictures_.Get(RssTilePicture::kDefaultLogo)) {
      dc.DrawImage(*fallback, {x + kLogoInset, y + kLogoInset, x + kLogoInset + kLogoSize, y + kLogoInset + kLogoSize});
    }
  }
  // The frame goes on last, over the logo or its fallback, and follows the tile's hover and press
  // state.
  if (const Image* frame = StateImage(RssTilePicture::kMaskNormal, index)) {
    dc.DrawImage(*frame, {x + kLogoInset, y + kLogoInset, x + kLogoInset + kLogoSize, y + kLogoInset + kLogoSize});
  }
}

void CRDrawTileView::CollectLogo(const CachePubAccItem& account) { logos_.Add(account.Id, account.BigThumbURL); }

void CRDrawTileView::DrawName(DC& dc, const CachePubAccItem& account, int x, int y) {
  dc.SelectFont(textFont_);
  dc.SetTextColor(kNameColour);
  RECT name{x + kTextLeft, y + kNameTop, x + kTextRight, y + kNameBottom};
  const bool unread = tab_ == 1 && account.ReadStatus == 2;
  // An unread name gives up width for the badge behind it. A name 80 wide ends at x + 180 with the
  // badge at x + 182; one 150 wide is held to 120, so it ends at x + 220 with the badge at x +
  // 222.
  if (unread) name.right = x + kTextLeft + std::min(dc.GetTextExtent(account.Name).cx, kUnreadNameWidth);
  dc.DrawText(account.Name, &name, singleLineFormat_);
  if (!unread) return;
  if (const Image* badge = pictures_.Get(RssTilePicture::kNewBadge)) {
    dc.DrawImage(*badge, name.right + kBadgeGap, y + kNameTop);
  }
}

void CRDrawTileView::DrawButtonArea(DC& dc, const CachePubAccItem& account, int x, int y) {
  // A pending account gets the animation and a text instead of its button; without a source no
  // account counts as pending.
  if (source_ != nullptr && source_->IsPending(account)) {
    if (const Image* frames = pictures_.Get(RssTilePicture::kLoading)) {
      // The frames lie side by side in one picture, 26 wide each: frame 3 is cut from x 78 to 104.
      const int from = frame_ * kFrameSize;
      dc.DrawImage(*frames, {x + kFrameX, y + kFrameY, x + kFrameX + kFrameSize, y + kFrameY + kFrameSize},
                   {from, 0, from + kFrameSize, kFrameSize});
    }
    RECT text{x + kButtonX, y + kPendingTop, x + kButtonRight, y + kPendingBottom};
    dc.SelectFont(detailFont_);
    dc.SetTextColor(kPendingColour);
    dc.DrawText(tab_ == 0 ? L"正在订阅" : L"正在取消", &text, kCentred | plat::ui::DT_NOCLIP);
    return;
  }
  // My subscriptions shows the open button whatever SubFlag says; in the centre SubFlag 1 selects
  // the subscribed picture, any other value the subscribe one.
  const RssTilePicture picture =
      tab_ == 1 ? RssTilePicture::kOpen : account.SubFlag == 1 ? RssTilePicture::kSubscribed : RssTilePicture::kSubscribe;
  if (const Image* button = pictures_.Get(picture)) dc.DrawImage(*button, x + kButtonX, y + kButtonY);
}

bool CRDrawTileView::DrawEmptyImage(DC& dc, int width, int height) {
  if (tab_ != 0) return false;
  // Set again without a header, so that EmptyCentreRect works from this width and height even when
  // the call does not come from Paint.
  layout_.Set(width, height, false);
  DrawPictureFileCentred(dc, pictures_.PathOf(RssTilePicture::kEmptyCentre), width, height);
  RECT button = EmptyCentreRect();
  if (const Image* picture = PartImage(RssTilePicture::kOneKeyNormal, kPartEmptyCentre)) {
    dc.DrawImage(*picture, button);
  }
  dc.SelectFont(titleFont_);
  dc.SetTextColor(kWhite);
  dc.DrawText(L"我的订阅", &button, kCentred);
  return true;
}
