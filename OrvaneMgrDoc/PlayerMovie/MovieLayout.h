#pragma once

#include "plat/ui/Geometry.h"

// Where a movie's parts lie for a client size. The video layout: the picture above a
// 40-pixel bar with the play button, the progress bar, the time and, from the right, the
// full-screen, download, share-link and share buttons. The music layout (337 x 58): the
// round play button at the left, the title and the progress bar beside it, the time under
// the title at the right and the close button in the top-right corner.
enum class MovieKind { Video, Music };

struct MovieLayout {
  plat::ui::RECT picture;
  plat::ui::RECT play;
  plat::ui::RECT progress;
  plat::ui::RECT time;
  plat::ui::RECT title;
  plat::ui::RECT fullscreen;
  plat::ui::RECT download;
  plat::ui::RECT link;
  plat::ui::RECT share;
  plat::ui::RECT close;

  static MovieLayout For(MovieKind kind, int width, int height);
};

bool RectHolds(const plat::ui::RECT& rect, plat::POINT point);
