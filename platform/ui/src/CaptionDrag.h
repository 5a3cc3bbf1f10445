#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace plat::ui {

// Moves a window with the mouse after a caption hit: through the window system's own move
// when it offers one, else by following the cursor until the left button is released.
class CaptionDrag {
 public:
  void Start(QWidget* widget, QPoint cursor);
  // Mouse input while the drag runs; true when the drag took it.
  bool Move(QPoint cursor, Qt::MouseButtons buttons);
  bool Release();
  void Cancel();
  bool Active() const { return widget_ != nullptr; }

 private:
  QWidget* widget_ = nullptr;
  QPoint offset_;
};

}  // namespace plat::ui
