#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfcctrl/Controls/PhotoItem.h"
#include "mfcctrl/Draw/CPendingThumbs.h"
#include "mfcctrl/DUIBase.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/Draw/StringTriple.h"
#include "plat/Clock.h"
#include "plat/ui/Image.h"

// Sent by the strip to its host: wParam points to a ThumbRequestList of (key, fifth text,
// fourth text) records; the host moves out the records it takes, the strip frees the rest.
inline constexpr plat::UINT WM_THUMB_REQUEST = 4947;
using ThumbRequestList = std::vector<std::unique_ptr<StringTriple>>;

// The photo preview's strip of thumbnails: one row of 66-pixel cells, the selected photo in
// the middle cell (visible count / 2) once there are enough photos before it, the others
// dimmed except the one under the mouse. A photo's thumbnail is the file key + ".jpg" in
// the thumbnail folder; until it is there the stand-in picture "64x64.png" is drawn.
// Selecting a photo asks the host for the missing thumbnails around it
// (WM_THUMB_REQUEST); a click on a cell selects it and sends WM_DUI_CLICKED (id, 0).
//
// Thumbnails are kept by key: a file that does not decode is deleted and its key backs off
// instead of being read again at every paint; a key already asked for is asked for again
// only after a wait; keys outside [0-9A-Za-z_-] are never made into paths nor asked for.
// Host's GUI thread only.
class CDUIThumbList : public CDUIBase {
 public:
  static constexpr int kCellWidth = 66;

  explicit CDUIThumbList(plat::Clock& clock = plat::SystemClock());
  ~CDUIThumbList() override;

  // Takes the photo; the host appends the photos before selecting one.
  void AddItem(std::unique_ptr<PhotoItem> item);
  int GetCount() const { return static_cast<int>(items_.size()); }
  PhotoItem* GetItem(int index) const;
  // The folder of the thumbnail files.
  void SetThumbFolder(const std::wstring& folder) { folder_ = folder; }

  // Stores the rectangle; the visible count is its width / 66.
  void SetRect(int left, int top, int right, int bottom) override;
  int GetVisibleCount() const { return visibleCount_; }

  // Selects the photo (false, nothing changed, outside 0 .. count - 1), makes it and its
  // neighbours current, previous and next, repaints and asks for the thumbnails missing
  // among the visible count of photos on each side.
  bool SetCurSel(int index);
  int GetCurSel() const { return selected_; }
  int GetHotItem() const { return hot_; }
  PhotoItem* GetCurrent() const { return current_; }
  PhotoItem* GetPrevious() const { return previous_; }
  PhotoItem* GetNext() const { return next_; }
  // The first photo with the key; nullptr when none.
  PhotoItem* FindByKey(const std::wstring& key) const;
  // Reverses the order of the photos (the host fills the strip newest first).
  void Reverse();
  // Deletes the selected photo and selects the one after it (the new last one when it was
  // last); the strip is left without selection when it was the only one. Nothing without
  // a selection.
  void RemoveCurSel();
  // The photo whose cell holds the point; -1 when none.
  int HitTestItem(int x, int y) const;

  void Draw(plat::ui::DC& dc) override;
  // Deletes every photo and every picture.
  void ReleaseImages() override;
  // The photo under the mouse becomes hot.
  void OnMouseMove(int x, int y) override;
  // A release over a photo selects it and sends WM_DUI_CLICKED; no press is needed.
  void OnLButtonUp(int x, int y) override;

 private:
  struct FirstCell {
    int index;
    int x;
  };
  FirstCell Layout() const;
  void DrawCell(plat::ui::DC& dc, int index, int x);
  void RequestThumbs();

  int visibleCount_ = 0;
  int selected_ = -1;
  int hot_ = -1;
  PhotoItem* current_ = nullptr;
  PhotoItem* previous_ = nullptr;
  PhotoItem* next_ = nullptr;
  std::wstring folder_;
  std::vector<std::unique_ptr<PhotoItem>> items_;
  plat::ui::Image default_;
  CImageCache thumbs_;
  CPendingThumbs asked_;
};
