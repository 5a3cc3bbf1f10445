#pragma once

#include <string>
#include <vector>

#include "RssView/CTileLayout.h"
#include "RssView/LogoRequests.h"
#include "RssView/RssTilePictures.h"
#include "RssView/RssViewMessages.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "plat/ui/Font.h"
#include "plat/ui/GdiObjects.h"

class CImageCache;
class IPubAccViewSource;
struct CachePubAccItem;

// The tiles of the public accounts at the top level of both tabs of the subscription page:
// logo in its frame, name, description and a button area per tile; in the subscription
// centre, while it shows recommendations (display mode 2), a header above them with the
// one-key subscribe button and the "查看更多" link; an empty centre shows a button that
// leads to my subscriptions. A pending account's button area shows an eight-frame animation
// (one frame per view timer tick) instead of its button.
//
// Clicks on those parts reach the command window (the page) as RssTileCommand (codes 24 to
// 27, RssViewMessages.h), one at a time; a click counts only when press and release fall on
// the same tile and part. Logos come from the cache's thumbnail folder, named by the
// account's catalogue id; missing ones are asked of the cache's thumbnail download once per
// paint, from the service's HTTPS host only (LogoRequests).
//
// Coordinates as in CDrawBase: x, y are document points. The view's GUI thread only.
class CRDrawTileView : public CDrawBase {
 public:
  static constexpr int kViewKind = 4;
  static constexpr int kFrames = 8;
  static constexpr int kFrameSize = 26;
  // The big buttons' size when their picture is missing (the pictures have it too).
  static constexpr int kBigButtonWidth = 200;
  static constexpr int kBigButtonHeight = 46;
  enum Part { kPartNone = 0, kPartOneKey = 1, kPartMore = 2, kPartButton = 3, kPartEmptyCentre = 4 };

  // images (the logos) and clock outlive the painter; pictures from programDir (empty: none);
  // the gate decides which logo addresses may be fetched.
  CRDrawTileView(CImageCache& images, plat::Clock& clock, const std::wstring& programDir, ServiceUrlGate gate);
  ~CRDrawTileView() override;

  // Binding: the cache's view source (may be null: nothing pending, no header) and the
  // window that gets the commands.
  void SetSource(IPubAccViewSource* source) { source_ = source; }
  void SetCommandWindow(plat::HWND window) { commandWindow_ = window; }
  void SetTab(int tab) { tab_ = tab; }
  int Tab() const { return tab_; }
  // The recommendations' header (the view sets it in tab 0 when the display mode is 2).
  void SetHeader(bool on) { header_ = on; }
  bool Header() const { return header_; }

  // The pending animation: on while a shown account is pending; the view advances it.
  void SetAnimationPending(bool on) { animationPending_ = on; }
  bool AnimationPending() const { return animationPending_; }
  int Frame() const { return frame_; }
  void AdvanceFrame() { frame_ = (frame_ + 1) % kFrames; }

  int HotPart() const { return hotPart_; }
  int PressedPart() const { return pressedPart_; }
  // The cursor is over a tile's button area (hot part 3): the hand cursor shows.
  bool CursorOverButton() const { return overButton_; }
  const CTileLayout& Geometry() const { return layout_; }
  // The header's parts and the empty centre's button, in document coordinates, as the last
  // paint or layout placed them.
  RECT OneKeyRect() const;
  RECT MoreRect() const;
  RECT EmptyCentreRect() const;

  // The shown account at index; null outside the list or for an item of another kind.
  const CachePubAccItem* AccountAt(int index) const;
  // 1 when the account at index is subscribed / has share level 1; 0 otherwise and out of range.
  int SubscribedAt(int index) const;
  int ShareLevelOneAt(int index) const;
  bool IsPending(int index) const;
  bool AnyPending() const;
  int RefusedLogos() const { return logos_.Refused(); }

  // ---- CDrawBase ----
  int GetViewKind() override { return kViewKind; }
  void Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) override;
  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override;
  // Only in the subscription centre: the empty picture and the button to my subscriptions.
  bool DrawEmptyImage(DC& dc, int width, int height) override;
  bool Layout(plat::HWND view, SIZE* contentSize) override;
  void UpdateVisibleRange(int clientWidth, int clientHeight, int sx, int sy) override;
  bool OnMouseMove(int sx, int sy, int x, int y, RECT* rect) override;
  bool OnMouseLeave() override;
  bool OnLButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  bool OnLButtonUp(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  // Ignored on a pending tile; else the base's open.
  bool OnLButtonDblClk(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  bool OnRButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  // The focused tile alone; 0 without one.
  int GetSelection(std::set<int>& out) override;
  // No tile selected: the focused and pressed tile go with the selection set.
  void ClearFocus();
  bool HitTest(int x, int y, int* index) override;
  // The focused tile moves by delta within the tiles and becomes the only selected one;
  // rect gets its row, x 0 to 360, to scroll into view.
  bool MoveFocus(plat::UINT key, int delta, bool ctrl, bool shift, RECT* rect) override;

 protected:
  RECT SlotRect(int index) const override { return layout_.TileRect(index); }
  // Hands one paint's logo requests to the cache's thumbnail download for the root.
  virtual void HandOverLogos(std::vector<ThumbRequest> requests);

 private:
  // Hit test of every part: the tile index (or -1) and the part under the point.
  void HitParts(int x, int y, int* index, int* part) const;
  void RunClick(int index, int part);
  void SendCommand(const RssTileCommand& command, plat::LPARAM second);

  void PaintHeader(DC& dc, int sy);
  void DrawLogo(DC& dc, const CachePubAccItem& account, int index, int x, int y);
  void DrawName(DC& dc, const CachePubAccItem& account, int x, int y);
  void DrawButtonArea(DC& dc, const CachePubAccItem& account, int x, int y);
  const Image* StateImage(RssTilePicture normal, int index);
  const Image* PartImage(RssTilePicture normal, int part);
  void CollectLogo(const CachePubAccItem& account);

  CImageCache& images_;
  RssTilePictures pictures_;
  LogoRequests logos_;
  IPubAccViewSource* source_ = nullptr;
  plat::HWND commandWindow_ = nullptr;
  CTileLayout layout_;
  int tab_ = 0;
  bool header_ = false;
  int hotPart_ = kPartNone;
  int pressedPart_ = kPartNone;
  bool buttonDown_ = false;
  bool overButton_ = false;
  bool sending_ = false;
  bool animationPending_ = false;
  int frame_ = 0;
  plat::ui::Font titleFont_;      // 24: the big buttons
  plat::ui::Font textFont_;       // 20: names, header text, link
  plat::ui::Font linkHotFont_;    // 20 underlined
  plat::ui::Font detailFont_;     // 18: descriptions
  plat::ui::Pen separator_;
};
