#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mfcctrl/Draw/StringTriple.h"
#include "mfcctrl/Painter/IndexRanges.h"
#include "plat/WinTypes.h"
#include "plat/ui/DC.h"
#include "plat/ui/Geometry.h"
#include "plat/ui/Image.h"
#include "plat/ui/WindowApi.h"

class CDataManager;
class IPainterOwner;
class IViewCommand;
struct CacheItem;

// The abstract painter behind a file view. The view forwards its paints, mouse and key
// input, drag-over tracking and focus changes; the painter keeps the layout, selection,
// hover and focus, hit-tests, paints into the view's DC, reports what the user asked for
// to the command sink and posts the messages of PainterMessages.h to the view window.
//
// x, y are document points (client point plus scroll position); sx, sy the scroll
// position. A bool result means "repaint" unless said otherwise. Indexes refer to the view
// data as of the last Attach. The view's GUI thread only; no locks.
class CDrawBase {
 public:
  using RECT = plat::ui::RECT;
  using SIZE = plat::ui::SIZE;
  using DC = plat::ui::DC;
  using Image = plat::ui::Image;

  static constexpr plat::ui::COLORREF kHighlightColour = plat::ui::RGB(255, 255, 0);
  static constexpr plat::ui::COLORREF kBandColour = plat::ui::RGB(62, 155, 247);
  static constexpr int kDragThreshold = 10;  // pixels a move must exceed to start a drag
  static constexpr int kViewKindShareLinks = 5;
  static constexpr int kCacheSentShares = 2;
  static constexpr const wchar_t* kEmptySearchImage = L"/images/MyDocImg/EmptySearchResult.png";

  // Answers a picture request (codes of PainterMessages.h) by storing the host's picture,
  // or null, into *slot. name is set for kPictureNamed, item for the icon codes.
  using PictureHost = std::function<void(int code, const CacheItem* item, const std::wstring& name, Image** slot)>;
  // One host for every painter of the process; empty: no pictures.
  static void SetPictureHost(PictureHost host);

  CDrawBase();
  virtual ~CDrawBase();
  CDrawBase(const CDrawBase&) = delete;
  CDrawBase& operator=(const CDrawBase&) = delete;

  // ---- binding (not owned; each may be null) ----
  void SetViewData(CDataManager* data) { viewData_ = data; }
  CDataManager* GetViewData() const { return viewData_; }
  void SetCommandSink(IViewCommand* sink) { commandSink_ = sink; }
  void SetOwnerWindow(IPainterOwner* owner) { ownerWindow_ = owner; }
  IPainterOwner* GetOwnerWindow() const { return ownerWindow_; }
  plat::HWND GetViewWindow() const { return viewWindow_; }
  void SetShowTransfer(int on) { showTransfer_ = on; }
  int GetShowTransfer() const { return showTransfer_; }
  void SetDragAllowed(int allowed) { dragAllowed_ = allowed; }
  void SetLocationColumn(int on) { locationColumn_ = on; }
  int GetLocationColumn() const { return locationColumn_; }
  void SetEditingKey(const std::wstring& id) { editingKey_ = id; }  // empty: no rename
  const std::wstring& GetEditingKey() const { return editingKey_; }
  void SetEmptyImagePath(const std::wstring& path) { emptyImagePath_ = path; }
  void SetHighlightColour(plat::ui::COLORREF colour) { highlightColour_ = colour; }

  // ---- state queries ----
  int GetItemCount() const { return itemCount_; }
  int GetColumns() const { return columns_; }
  int GetRows() const { return rows_; }
  int GetFirstVisible() const { return firstVisible_; }
  int GetLastVisible() const { return lastVisible_; }
  int GetHoverIndex() const { return hoverIndex_; }
  int GetPressedIndex() const { return pressedIndex_; }
  int GetFocusIndex() const { return focusIndex_; }
  int GetAnchorIndex() const { return anchorIndex_; }
  int GetLastClickedIndex() const { return lastClickedIndex_; }
  int GetRenameTarget() const { return renameTarget_; }
  int GetDropTargetIndex() const { return dropTargetIndex_; }
  int GetLineHeight() const { return lineHeight_; }
  int GetSearchMode() const { return searchMode_; }
  const std::wstring& GetSearchKeyword() const { return searchKeyword_; }
  int IsBandActive() const { return bandActive_; }
  const RECT& GetBand() const { return bandRect_; }
  int IsDragArmed() const { return dragArmed_; }
  int HasCapture() const { return captureFlag_; }
  int GetHoveredPart() const { return hoveredPart_; }
  int IsEmptyView() const { return emptyView_; }
  // The selected indexes, ascending (a copy).
  std::set<int> Selection() const { return selection_.ToSet(); }
  // Item rectangle in document coordinates, from the last layout; none outside the slots
  // laid out.
  std::optional<RECT> GetItemRect(int index) const;
  // Takes the collected thumbnail requests (the caller frees them).
  std::vector<StringTriple*> TakeThumbnailRequests();

  // ---- the painter interface, in this order ----
  virtual int GetViewKind() = 0;
  virtual void Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) = 0;
  // dc, item index and its rectangle shifted into client coordinates.
  virtual void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) = 0;
  // The empty image path centred; false when the path is empty or no picture loads.
  virtual bool DrawEmptyImage(DC& dc, int width, int height);
  // The program folder's empty-search picture centred; true.
  virtual bool DrawEmptySearchImage(DC& dc, int width, int height);
  // The band shifted by the scroll position: inside darkened (black at alpha 20), outline.
  virtual void DrawSelectionBand(DC& dc, int width, int height, int sx, int sy);
  // False when the window is gone or Layout fails; else item count and empty flag from the
  // view data, Layout into size, stale indexes reset.
  virtual bool Attach(plat::HWND view, SIZE* size);
  // Lays the items out; the content size for the view's scroll bars.
  virtual bool Layout(plat::HWND view, SIZE* contentSize) = 0;
  virtual void UpdateVisibleRange(int clientWidth, int clientHeight, int sx, int sy) = 0;
  // Derived painters end in HandleMouseMove.
  virtual bool OnMouseMove(int sx, int sy, int x, int y, RECT* rect) = 0;
  virtual bool OnMouseLeave();  // true
  // Shows the resize or hand cursor by the flags; false when neither is set.
  virtual bool UpdateCursor();
  virtual bool OnLButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect);
  virtual bool OnLButtonUp(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect);
  // On an item: rename target := -1, OnOpen.
  virtual bool OnLButtonDblClk(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect);
  virtual bool OnRButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect);
  // OnContextMenu; false.
  virtual bool OnRButtonUp(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect);
  // OnClick, the band capture dropped; true.
  virtual bool OnNcLButtonDown(plat::UINT hitTest, int x, int y);
  // OnLostFocus, the band capture and the band ended; true.
  virtual bool OnKillFocus(plat::HWND gaining);
  virtual bool OnKeyDown(plat::UINT key, plat::UINT repeat, plat::UINT flags, bool ctrl, bool shift, RECT* rect);
  // Arrows and F4: OnKey with the key; true.
  virtual bool OnSysKeyDown(plat::UINT key, plat::UINT repeat, plat::UINT flags, bool ctrl, bool shift,
                            RECT* rect);
  // Spare input slot without caller: true.
  virtual bool OnSpareInput(int a, int b, int c, int d, int e, int f);
  // With shift held at the left press being handled: the range from the anchor; false
  // without an anchor (a plain click follows).
  virtual bool ShiftSelect(int index);
  // With ctrl held at the left press being handled and a valid index: toggles the item,
  // the anchor staying; true whenever it acted.
  virtual bool CtrlSelect(int index);
  virtual int FirstSelectedOffset(int from, int to);  // 1
  // Ends a capture or band unless a drag is armed, and the hover.
  virtual bool CancelTracking();
  virtual RECT GetImageRect(RECT* out, const RECT& area, const Image* picture);  // empty
  virtual bool FocusWithAnchor(int index, RECT* rect);  // true
  virtual bool SetFocusItem(int index, RECT* rect);     // true
  // Copies the selected indexes below the data's count into out (cleared first), drops
  // the others from the selection; the number copied.
  virtual int GetSelection(std::set<int>& out);
  // After the view scrolled during a band: the band again; false without one. While a
  // press waits for the drag distance, (x, y) counts as a mouse move (the view forwards
  // points outside its client area only here).
  virtual bool UpdateBandAfterScroll(int x, int y, int sx, int sy);
  // During a drag over the view: a folder under (x, y) that is not selected becomes the
  // highlighted target (selected, *index); false when the target did not change.
  virtual bool TrackDropTarget(int x, int y, int* index);
  virtual bool ClearDropTarget();
  virtual bool GetEditRect(const std::wstring& id, RECT* rect);  // false
  virtual bool HitTest(int x, int y, int* index) = 0;
  // The band from the press point to (x, y) clamped to the visible client area.
  virtual RECT GetBandRect(RECT* out, int sx, int sy, int x, int y);
  // The rectangle bands and drop hits test an item by; the item's rectangle here.
  virtual RECT GetItemHitRect(RECT* out, int left, int top, int right, int bottom);
  // True when a part of the item (a delete button, a cancel link) took the press, which
  // then ends there. The base has no parts: false.
  virtual bool OnItemPartClick(int x, int y, int index);
  virtual bool MoveFocus(plat::UINT key, int delta, bool ctrl, bool shift, RECT* rect) = 0;
  // Called at every hover move with the item under the point (-1 off the items); true
  // when a part's hover changed. The base has no parts: false.
  virtual bool OnHoverPart(int index, int x, int y);
  virtual bool IsOnItemName(int index, int x, int y, int sx, int sy);  // false

  // ---- non-virtual operations ----
  void SetSearchMode(int on, const std::wstring& keyword);
  // count slots laid out (their rectangles come from SlotRect), visible bounds 0.
  void SetSlotCount(int count);
  // False without ctrl; else everything selected and OnSelectAll.
  bool SelectAll(bool ctrl);
  void ClearSelection() { selection_.Clear(); }
  bool IsSelected(int index) const { return selection_.Contains(index); }
  void SelectIndex(int index) { selection_.Insert(index); }
  void DeselectIndex(int index) { selection_.Erase(index); }
  bool ToggleOff(int index) { return selection_.Erase(index); }
  // from through to; nothing when to < from.
  void SelectRange(int from, int to) { selection_.InsertRange(from, to); }
  // The first item with this Id alone selected and focused; false without loaded data or key.
  bool SelectItemByKey(const std::wstring& key, RECT* rect);
  // Adds the first item of each Id; nothing while the data is not loaded.
  void SelectItemsByKeys(const std::vector<std::wstring>& keys);
  void CopySelection(const CDrawBase& other);
  bool FindItemRect(const std::wstring& key, RECT* rect) const;
  // Every index field not below count goes to -1.
  void ResetIndexesFrom(int count);

 protected:
  // The rectangle of slot index (0 <= index < the slot count) as the last layout placed
  // it, computed on demand: a layout stores nothing per item.
  virtual RECT SlotRect(int index) const = 0;
  // The shared body of OnMouseMove: drag start, band, hover.
  bool HandleMouseMove(int sx, int sy, int x, int y, RECT* rect);
  // The data's index-th item, null outside it or without data.
  CacheItem* ItemAt(int index) const;
  // Index of the first item with this Id, -1 for none.
  int FindIndexByKey(const std::wstring& key) const;
  // A picture from the host (null for none): named skin picture or an item's icon.
  Image* GetSkinPicture(const std::wstring& name) const;
  Image* GetItemIcon(int code, const CacheItem& item) const;
  // A picture file at natural size centred in width x height; false when it does not load.
  static bool DrawPictureFileCentred(DC& dc, const std::wstring& path, int width, int height);
  // The text's extent as a DC of the view window measures it (the stock font); empty when
  // the view is no window of the UI layer or off the GUI thread.
  static SIZE MeasureInView(plat::HWND view, const std::wstring& text);
  void PostToView(plat::UINT message) const;
  void EndBand();
  void ReleaseBandCapture();
  void ApplyBand(int sx, int sy, int x, int y);

  // The painter's state, in this order.
  int handCursorFlag_ = 0;
  int resizeCursorFlag_ = 0;
  CDataManager* viewData_ = nullptr;
  plat::UINT measureFormat_ = plat::ui::DT_CALCRECT | plat::ui::DT_NOPREFIX;
  plat::UINT singleLineFormat_ = plat::ui::DT_SINGLELINE | plat::ui::DT_NOPREFIX | plat::ui::DT_END_ELLIPSIS;
  plat::UINT tileNameFormat_ = plat::ui::DT_CENTER | plat::ui::DT_VCENTER | plat::ui::DT_WORDBREAK |
                               plat::ui::DT_NOPREFIX | plat::ui::DT_EDITCONTROL | plat::ui::DT_END_ELLIPSIS;
  plat::UINT rowTextFormat_ =
      plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_NOPREFIX | plat::ui::DT_END_ELLIPSIS;
  IViewCommand* commandSink_ = nullptr;
  Image** pictureSlot_;
  int showTransfer_ = 0;
  std::vector<StringTriple*> thumbnailRequests_;
  int slotCount_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  int itemCount_ = 0;
  int firstVisible_ = -1;
  int lastVisible_ = -1;
  int hoverIndex_ = -1;
  int pressedIndex_ = -1;
  int focusIndex_ = -1;
  int anchorIndex_ = -1;
  int lastClickedIndex_ = 0;
  int renameTarget_ = -1;
  int dropTargetIndex_ = -1;
  plat::ui::COLORREF highlightColour_ = kHighlightColour;
  int lineHeight_ = 0;
  IPainterOwner* ownerWindow_ = nullptr;
  plat::HWND viewWindow_ = nullptr;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int redraw_ = 0;
  int searchMode_ = 0;
  int locationColumn_ = 0;
  std::wstring searchKeyword_;
  int pressX_ = 0;
  int pressY_ = 0;
  int bandActive_ = 0;
  RECT bandRect_;
  int dragArmed_ = 0;
  int dragAllowed_ = 1;
  plat::ui::Pen bandPen_;
  plat::ui::HCURSOR handCursor_;
  plat::ui::HCURSOR resizeCursor_;
  int captureFlag_ = 0;
  int hoveredPart_ = -1;
  std::wstring editingKey_;
  int emptyView_ = 0;
  std::wstring emptyImagePath_;
  IndexRanges selection_;

 private:
  // The drag watch between the first move after an armed press and the start or release.
  bool TrackDragStart(int x, int y);
  bool DragSourceAllowed();
  void SendKey(plat::UINT key) const;
  bool NavigationDelta(plat::UINT key, int* delta) const;

  plat::UINT pressFlags_ = 0;  // MK_ flags of the left press being handled
  int dragWatching_ = 0;
  int dragOriginX_ = 0;
  int dragOriginY_ = 0;
};
