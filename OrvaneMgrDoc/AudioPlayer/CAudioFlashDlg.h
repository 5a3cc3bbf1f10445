#pragma once

#include <memory>
#include <string>

#include "PlayerMovie/IPlayerMovie.h"
#include "plat/ui/Window.h"

// One song as the audio window plays it.
struct AudioPlayRecord {
  std::wstring contentId;
  std::wstring contentName;
  std::wstring url;  // presentURL
};

// The audio player: a frameless 337 x 58 window filled by the music movie. One per process,
// made hidden by the media playback manager; a song shows it topmost, the movie's close
// button, WM_CLOSE and Alt+F4 stop it and hide the window, the focus leaving the window and
// its movie only drops the topmost state. A press on the movie outside its buttons and
// progress bar (its active zones, which follow the movie's own layout) drags the window.
// GUI thread only.
class CAudioFlashDlg final : public plat::ui::Window, private IMovieEvents {
 public:
  static constexpr int kWidth = 337;
  static constexpr int kHeight = 58;

  explicit CAudioFlashDlg(std::unique_ptr<IPlayerMovie> movie);
  ~CAudioFlashDlg() override;

  // Makes the hidden window with its movie; false when either could not be made.
  bool Create();
  void Play(const AudioPlayRecord& record);
  void Stop();
  // Moves the window, keeping its size, so that its right edge is at x - 1 and its bottom
  // edge at y - 1.
  void MoveBottomRightTo(int x, int y);

  const std::string& Request() const { return request_; }
  bool Pinned() const { return pinned_; }
  IPlayerMovie* Movie() const { return movie_.get(); }

 protected:
  void OnClose() override;
  void OnKillFocus(plat::HWND newFocus) override;

 private:
  void OnFullscreen(bool) override {}
  void OnShareFile() override {}
  void OnShareLink() override {}
  void OnDownload() override {}
  void OnMovieClose() override;
  void OnEscape() override {}
  void OnPressOutside(plat::POINT point) override;
  void Unpin();

  std::unique_ptr<IPlayerMovie> movie_;
  std::string request_;
  bool pinned_ = false;
  bool loaded_ = false;
};
