#pragma once

#include <string>
#include <vector>

#include "Cache/Transfer/ThumbnailRecords.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/Painter/CIconGridLayout.h"
#include "mfcctrl/Draw/CPendingThumbs.h"

class CImage;
class CImageCache;

// The icon grid: tiles of a thumbnail or file-type icon above the name, hover and
// selection frames, and in transfer views a delete button, a progress bar and a state
// badge; shared items may carry a share badge. An optional upload tile follows the last
// item (slot index = item count). Base of the file view's and the plug-ins' icon painters.
//
// Thumbnails come from the image cache; a missing one is asked for once per back-off (see
// CPendingThumbs) and the requests of one paint go to the thumbnail manager together.
// GUI thread only, like the base.
class CDrawIconBase : public CDrawBase {
 public:
  static constexpr int kViewKind = 3;
  // The view draws its own vertical bar inside the client area; the grid leaves it room.
  static constexpr int kScrollBarWidth = 13;
  static constexpr std::size_t kMaxSearchText = 259;  // UTF-16 units
  static constexpr const wchar_t* kUploadLabel = L"上传文件";

  // The process's image cache on the system clock.
  CDrawIconBase();
  // images and clock must outlive the painter.
  CDrawIconBase(CImageCache& images, plat::Clock& clock);
  ~CDrawIconBase() override;

  // Derived painters switch the upload tile on; share badges are drawn when on.
  void SetUploadTile(int on) { uploadTileOn_ = on; }
  int GetUploadTile() const { return uploadTileOn_; }
  void SetShareBadges(int on) { shareBadgesOn_ = on; }
  const CIconGridLayout& Grid() const { return grid_; }
  // Whether the item's transfer state (low 16 bits of State) is one in progress.
  static bool IsInTransfer(std::int32_t state);

  int GetViewKind() override { return kViewKind; }
  void Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) override;
  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override;
  // Derived painters draw their empty-view picture; nothing here.
  bool DrawEmptyImage(DC& dc, int width, int height) override;
  // False without view data or window, on a failed allocation or a client area narrower
  // than the scroll bar (the view keeps its previous content size then).
  bool Attach(plat::HWND view, SIZE* size) override;
  bool Layout(plat::HWND view, SIZE* contentSize) override;
  void UpdateVisibleRange(int clientWidth, int clientHeight, int sx, int sy) override;
  bool OnMouseMove(int sx, int sy, int x, int y, RECT* rect) override;
  bool OnLButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  bool OnLButtonDblClk(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  bool OnRButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  bool OnRButtonUp(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) override;
  bool OnSpareInput(int a, int b, int c, int d, int e, int f) override;
  int FirstSelectedOffset(int from, int to) override;
  RECT GetImageRect(RECT* out, const RECT& area, const Image* picture) override;
  bool FocusWithAnchor(int index, RECT* rect) override;
  bool SetFocusItem(int index, RECT* rect) override;
  bool GetEditRect(const std::wstring& id, RECT* rect) override;
  bool HitTest(int x, int y, int* index) override;
  RECT GetItemHitRect(RECT* out, int left, int top, int right, int bottom) override;
  bool OnItemPartClick(int x, int y, int index) override;
  bool MoveFocus(plat::UINT key, int delta, bool ctrl, bool shift, RECT* rect) override;
  bool OnHoverPart(int index, int x, int y) override;
  bool IsOnItemName(int index, int x, int y, int sx, int sy) override;

  // The three operations after the base's.
  virtual bool OnSpareQuery(int a, int b, int c);  // true
  // The owning view calls it once when it creates the painter.
  virtual void SetOwner(IPainterOwner* owner, CDataManager* data);
  virtual void OnSpareNotify(int a, int b, int c, int d, int e);  // nothing

 protected:
  // The grid's slot of index at the last layout; an empty rectangle for the slot after the
  // items when the upload tile does not take it.
  RECT SlotRect(int index) const override;
  // Height of one text line: the extent of "A" on a plain DC of the view; 0 without one.
  virtual int MeasureLineHeight(plat::HWND view);
  // The cache's thumbnail folder; empty: thumbnails are neither read nor asked for.
  virtual std::wstring ThumbnailFolder() const;
  // Hands one paint's requests to the cache's thumbnail manager for the shown folder.
  virtual void HandOverThumbRequests(std::vector<ThumbRequest> requests);

 private:
  bool UploadSlotCounts() const { return uploadTileOn_ != 0 && searchMode_ == 0; }
  RECT SpareRect() const;
  bool OnUploadTile(int x, int y) const;
  void SendUpload();
  CacheItem* TransferItemAt(int index) const;
  RECT TileAt(int left, int top, int right) const;

  void DrawFrame(DC& dc, const wchar_t* picture, int index, int sx, int sy);
  void DrawUploadTile(DC& dc, const RECT& tile, bool label);
  void DrawPicture(DC& dc, const CacheItem& item, const RECT& tile, bool faded);
  void DrawTransferParts(DC& dc, const CacheItem& item, int index, const RECT& tile);
  void DrawProgress(DC& dc, const CacheItem& item, const RECT& tile);
  void DrawName(DC& dc, const CacheItem& item, const RECT& tile);
  void DrawSkinPicture(DC& dc, const wchar_t* name, plat::ui::POINT at);
  const CImage* FindThumbnail(const CacheItem& item);
  void QueueThumbnailRequest(const CacheItem& item);
  void HandOverCollected();

  CImageCache& images_;
  CPendingThumbs pending_;
  CIconGridLayout grid_;
  int gridSlots_ = 0;  // the slots the last layout placed on the grid
  int uploadTileOn_ = 0;
  int shareBadgesOn_ = 0;
  std::wstring paintThumbFolder_;  // for the paint in progress
};
