#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plat/Export.h"
#include "plat/WinTypes.h"
#include "plat/ui/Image.h"

namespace plat::media {

// What a player reports to its window, in wParam of its notify message.
enum class PlayerEvent : WPARAM { Frame = 1, Position = 2, State = 3, Ended = 4, Failed = 5 };

enum class PlayerState { Stopped, Playing, Paused };

// Plays one address (http, https or a local file) through Qt Multimedia. Sound goes to the
// default audio device when there is one; video frames are kept as pictures the window
// draws (CurrentFrame), so what is shown is part of the window's own painting. Each change
// is posted to the notify window as its message with a PlayerEvent in wParam; a window
// that is gone is skipped. GUI thread only; destroy it before the QApplication.
class ORVANE_EXPORT Player {
 public:
  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void SetNotify(HWND window, UINT message);
  // Loads the address (UTF-8); empty unloads. Playback starts with Play.
  void SetSource(const std::string& url);
  const std::string& Source() const { return source_; }
  void Play();
  void Pause();
  // Stops and goes back to the start; the last frame is dropped.
  void Stop();
  void Seek(std::int64_t ms);

  PlayerState State() const;
  std::int64_t PositionMs() const;
  std::int64_t DurationMs() const;  // 0 while not known
  bool HasVideo() const;
  // The last frame decoded; null before the first and after Stop.
  const plat::ui::Image& CurrentFrame() const { return frame_; }
  // The backend's text of the last failure; empty when none.
  std::string ErrorText() const;

 private:
  struct Impl;
  void Post(PlayerEvent event) const;

  std::unique_ptr<Impl> impl_;
  std::string source_;
  plat::ui::Image frame_;
  HWND notify_ = nullptr;
  UINT message_ = 0;
};

}  // namespace plat::media
