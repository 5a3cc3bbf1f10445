#pragma once

#include <memory>
#include <string>

#include "PlayerMovie/IPlayerMovie.h"
#include "PlayerMovie/MovieLayout.h"
#include "mfcctrl/DUIBitmapButton.h"
#include "mfcctrl/DUIControlList.h"
#include "plat/media/Player.h"
#include "plat/ui/Window.h"

// The player movie over the media layer: a child window that draws the video picture (or,
// for music, the title) and its buttons, and plays the address it was given. Its pictures
// come from the program folder's "images/Player/". GUI thread only.
class CMovieWindow final : public plat::ui::Window, public IPlayerMovie {
 public:
  explicit CMovieWindow(MovieKind kind);
  ~CMovieWindow() override;

  bool Create(plat::HWND parent, const plat::ui::RECT& rect, IMovieEvents* events) override;
  plat::HWND Handle() const override { return GetSafeHwnd(); }
  void Move(const plat::ui::RECT& rect) override;

  void SetContent(const std::string& json) override;
  void SwitchScreen(int full) override;
  void SetShareFileButtonVisible(bool visible) override;
  void SetShareLinkButtonVisible(bool visible) override;
  void Close() override;
  void PlaySong(const std::string& json) override;
  std::vector<plat::ui::RECT> ActiveZones() const override;

  // What plays: the address, the content id or song id, the title; empty after Close.
  const std::string& Address() const { return player_.Source(); }
  const std::wstring& ItemId() const { return itemId_; }
  const std::wstring& Title() const { return title_; }
  bool FullScreenLayout() const { return full_ != 0; }
  bool Playing() const { return player_.State() == plat::media::PlayerState::Playing; }
  std::int64_t PositionMs() const { return player_.PositionMs(); }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) override;

 private:
  void MakeButtons();
  void PlaceButtons();
  void Start(const std::string& address);
  void OnButton(int id);
  void OnPlayer(plat::media::PlayerEvent event);
  void DrawPicture(plat::ui::DC& dc) const;
  void DrawProgress(plat::ui::DC& dc) const;
  void DrawTexts(plat::ui::DC& dc) const;

  const MovieKind kind_;
  IMovieEvents* events_ = nullptr;
  MovieLayout layout_;
  plat::media::Player player_;
  std::wstring itemId_;
  std::wstring title_;
  int full_ = 0;
  bool tracking_ = false;
  CDUIBitmapButton play_;
  CDUIBitmapButton pause_;
  CDUIBitmapButton fullscreen_;
  CDUIBitmapButton window_;
  CDUIBitmapButton share_;
  CDUIBitmapButton link_;
  CDUIBitmapButton download_;
  CDUIBitmapButton close_;
  DUIControlList controls_;
};

// Makes the movie for a kind; the windows take it through their constructors so that tests
// can give them a recording movie instead.
std::unique_ptr<IPlayerMovie> MakeMovie(MovieKind kind);
