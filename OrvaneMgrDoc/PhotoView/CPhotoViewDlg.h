#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PhotoView/PhotoList.h"
#include "PhotoView/PhotoViewLayout.h"
#include "mfcctrl/Controls/DUIPhoto.h"
#include "mfcctrl/Controls/DUIThumbList.h"
#include "mfcctrl/DUIBitmapButton.h"
#include "mfcctrl/DUIControlList.h"
#include "mfcctrl/UIToolTip.h"
#include "plat/Clock.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/Image.h"

class CPhotoDown;
class IPhotoViewHost;
class IPlayerHost;
struct PhotoItem;

// The photo preview: a modal, layered window over the whole screen, drawn by itself. One
// picture large (zoom by the wheel, turn by quarter turns, pan by dragging), the listing's
// pictures in a strip below, previous and next, and a tool bar for share link, share,
// download and delete. The large pictures come from the preview-picture downloader one at
// a time: the current one first, then its neighbours; meanwhile a spinner turns, and a
// failure shows its reason in the picture box.
//
// GUI thread only. The hosts and the downloader must outlive the window; the downloader's
// reports come as its posted message. Mode 0 is the file manager's; 1 and 2 the share
// plug-in's views (1 may delete), 3 the subscription plug-in's.
class CPhotoViewDlg final : public plat::ui::Dialog {
 public:
  CPhotoViewDlg(IPlayerHost& host, IPhotoViewHost& catalog, CPhotoDown& downloader,
                plat::Clock& clock = plat::SystemClock());
  ~CPhotoViewDlg() override;

  // Takes the pictures of the listing around the chosen item (folderPath: the opener's
  // folder id path, for the requests of modes other than 0).
  void ShowPhoto(int mode, int index, const std::wstring& thumbnailFolder, const std::wstring& folderId,
                 const std::wstring& folderPath, const std::vector<CacheItem*>& listing);
  // Makes the window over the screen, owned by owner; RunModal then runs it.
  bool Create(plat::HWND owner);

  // For tests and the opener's repaint.
  CDUIThumbList& Strip() { return strip_; }
  CDUIPhoto& Picture() { return picture_; }
  bool Loading() const { return loading_; }
  bool ActionsEnabled() const { return actionsEnabled_; }
  const PhotoViewLayout& Layout() const { return *layout_; }
  const std::vector<std::wstring>& ReadReports() const { return readReports_; }

  // Posted to itself with an owned std::wstring, the id of the picture to fetch.
  static constexpr plat::UINT kRequestPhoto = 10903;
  // The share plug-in's root folder: no delete there.
  static constexpr wchar_t kShareRoot[] = L"00019700101000000001";
  enum ControlId { kClose = 10, kTurnRight = 11, kTurnLeft = 12, kLink = 13, kShare = 14, kDownload = 15,
                   kDelete = 16, kPrevious = 18, kNext = 19, kStrip = 20, kPictureBox = 21 };

 protected:
  plat::BOOL OnInitDialog() override;
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL PreTranslateMessage(plat::MSG* msg) override;
  void OnDestroy() override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  plat::BOOL OnMouseWheel(plat::UINT flags, short delta, plat::POINT screenPoint) override;
  plat::BOOL OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) override;

 private:
  enum TimerId : plat::UINT_PTR { kSpinTimer = 1, kNeighbourTimer = 2, kZoomTimer = 3 };

  // Set-up (PhotoViewDlgSetUp.cpp).
  void MakeButtons();
  void PlaceControls();
  bool Shows(int id) const;
  void LoadLoadingImages();

  // The current picture (CPhotoViewDlg.cpp).
  void ShowCurrent();
  void ShowLoaded();
  void ShowFailure(const std::wstring& text);
  void RequestPhoto(PhotoItem* item);
  void OnPhotoResult(plat::WPARAM id, plat::LPARAM code);
  // The cache's answer to a delete (WM_DELETE_FILE): the service's code.
  void OnDeleted(int code);
  void UpdateNavigation();
  void NoteRead(const PhotoItem& item);
  bool HasPicture(const PhotoItem& item) const;
  void TickNeighbours();
  void Select(int index);

  // Commands and keys (PhotoViewDlgCommands.cpp).
  void OnCommand(int id);
  bool NetworkTip();
  void ShareLink();
  void ShareFile();
  void Download();
  void Delete();
  bool OnKey(plat::UINT vk);
  void OnThumbRequest(plat::WPARAM list);

  // Drawing and the mouse (PhotoViewDlgPaint.cpp).
  void DrawTitle(plat::ui::DC& dc) const;
  void DrawOverlay(plat::ui::DC& dc) const;
  void UpdateHover(plat::POINT point);
  void ResetZoom();
  void Repaint();

  const PhotoFacts* CurrentFacts() const;

  IPlayerHost& host_;
  IPhotoViewHost& catalog_;
  CPhotoDown& downloader_;
  plat::Clock& clock_;
  int mode_ = 0;
  int startIndex_ = -1;
  std::wstring folderId_;
  std::wstring folderPath_;
  std::map<std::wstring, PhotoFacts> photos_;  // by id
  std::unique_ptr<PhotoViewLayout> layout_;
  bool initialised_ = false;
  bool loading_ = false;
  int frame_ = 0;
  int zoomShown_ = 0;
  bool overPicture_ = false;
  bool overNavigation_ = false;
  bool overThumb_ = false;
  bool mouseDown_ = false;
  bool actionsEnabled_ = true;
  std::uint64_t lastArrow_ = 0;
  std::uint64_t lastDelete_ = 0;
  bool tracking_ = false;
  std::vector<std::wstring> readReports_;
  std::vector<std::wstring> downloaded_;
  // Pictures asked of the downloader whose report has not come yet: a request still queued
  // when a transfer ends (the downloader forgets it before its report arrives) asks nothing.
  std::set<std::wstring> onTheirWay_;
  std::array<plat::ui::Image, 12> loadingImages_;
  CDUIBitmapButton close_;
  std::array<CDUIBitmapButton, 6> tools_;  // kTurnRight .. kDelete
  CDUIBitmapButton previous_;
  CDUIBitmapButton next_;
  CDUIThumbList strip_;
  CDUIPhoto picture_;
  DUIControlList controls_;
  DUI2014::UIToolTip tooltip_;
};
