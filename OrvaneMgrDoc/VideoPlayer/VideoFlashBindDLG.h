#pragma once

#include <memory>
#include <string>

#include "PlayerMovie/IPlayerMovie.h"
#include "VideoPlayer/IPlayerHost.h"
#include "VideoPlayer/MediaPlayInfo.h"
#include "mfcctrl/DUIBitmapButton.h"
#include "mfcctrl/DUIControlList.h"
#include "mfcctrl/ShadowWnd.h"
#include "plat/ui/Window.h"

// The video player: a frameless 648 x 443 window with a purple title band (the file's name,
// minimise and close buttons) over the player movie. One per process, made hidden by the
// media playback manager; closing only hides it and stops the movie. The movie's buttons
// share the file with members, share a link, download it and switch to full screen (the
// window then covers the screen, its title band above the top edge). GUI thread only.
class VideoFlashBindDLG final : public plat::ui::Window, private IMovieEvents {
 public:
  static constexpr int kWidth = 648;
  static constexpr int kHeight = 443;
  static constexpr int kTitleHeight = 35;

  // host must outlive the window.
  VideoFlashBindDLG(IPlayerHost& host, std::unique_ptr<IPlayerMovie> movie);
  ~VideoFlashBindDLG() override;

  // Makes the hidden window; false when it could not be made.
  bool Create();
  // Makes the movie once; true once it is there.
  bool InitFlashDlg();
  // Shows the file (a new content id is loaded; the same one keeps playing), sets the share
  // buttons by its source, leaves full screen and brings the window to the front, topmost.
  void ShowMedia(const MediaPlayInfo& info);
  // Stops the movie and hides the window (the close button, WM_CLOSE).
  void StopAndHide();

  const MediaPlayInfo& Current() const { return current_; }
  bool FullScreen() const { return fullScreen_; }
  bool Pinned() const { return pinned_; }
  IPlayerMovie* Movie() const { return movie_.get(); }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnKillFocus(plat::HWND newFocus) override;
  void OnClose() override;
  plat::BOOL PreTranslateMessage(plat::MSG* msg) override;

 private:
  // IMovieEvents
  void OnFullscreen(bool full) override;
  void OnShareFile() override;
  void OnShareLink() override;
  void OnDownload() override;
  void OnMovieClose() override {}
  void OnEscape() override { LeaveFullScreen(); }
  void OnPressOutside(plat::POINT) override {}

  void EnterFullScreen();
  void LeaveFullScreen();
  void ReleaseTopmost();
  void StopMovie();
  void LayoutButtons(int width);
  ShareRequest CurrentItem() const;

  IPlayerHost& host_;
  std::unique_ptr<IPlayerMovie> movie_;
  bool movieLoaded_ = false;
  MediaPlayInfo current_;
  std::wstring title_;
  bool pinned_ = false;
  bool fullScreen_ = false;
  bool dialogOpen_ = false;
  bool tracking_ = false;
  plat::ui::RECT windowRect_;
  CDUIBitmapButton close_;
  CDUIBitmapButton minimise_;
  DUIControlList controls_;
  CShadowWnd shadow_;
};
