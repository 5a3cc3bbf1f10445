#pragma once

#include <string>
#include <vector>

#include "plat/WinTypes.h"
#include "plat/ui/Geometry.h"

// What a player movie reports to the window that hosts it. GUI thread, from inside the
// movie's handlers: the window may act on the movie during the call but not destroy it.
class IMovieEvents {
 public:
  // The full-screen button: true to cover the screen, false to go back.
  virtual void OnFullscreen(bool full) = 0;
  virtual void OnShareFile() = 0;
  virtual void OnShareLink() = 0;
  virtual void OnDownload() = 0;
  // The movie's own close button.
  virtual void OnMovieClose() = 0;
  // Esc inside the movie.
  virtual void OnEscape() = 0;
  // A left press at the client point that fell on none of the movie's active zones.
  virtual void OnPressOutside(plat::POINT point) = 0;

 protected:
  ~IMovieEvents() = default;
};

// The player the video and audio windows drive: a child window that plays what it is
// given and draws its own buttons. Its requests keep the names the windows know them by;
// content and songs come as JSON texts (MovieJson.h). GUI thread only.
class IPlayerMovie {
 public:
  virtual ~IPlayerMovie() = default;

  // A child window of parent at rect (client coordinates of parent); false when it could not
  // be made. events must outlive the movie.
  virtual bool Create(plat::HWND parent, const plat::ui::RECT& rect, IMovieEvents* events) = 0;
  virtual plat::HWND Handle() const = 0;
  virtual void Move(const plat::ui::RECT& rect) = 0;

  // setContent: {"url":[{"s":..},...],"default":"s","contentid":".."}; plays the default
  // key's address, else the first one. A text that does not parse is ignored.
  virtual void SetContent(const std::string& json) = 0;
  // switchScreen: 1 the full-screen layout, 0 the window layout.
  virtual void SwitchScreen(int full) = 0;
  virtual void SetShareFileButtonVisible(bool visible) = 0;
  virtual void SetShareLinkButtonVisible(bool visible) = 0;
  // close: stops and forgets what played.
  virtual void Close() = 0;
  // playSong: {"id":"..","title":"..","url":".."}.
  virtual void PlaySong(const std::string& json) = 0;

  // The rectangles (client coordinates) a press acts on.
  virtual std::vector<plat::ui::RECT> ActiveZones() const = 0;
};
