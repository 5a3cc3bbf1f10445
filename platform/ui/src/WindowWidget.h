#pragma once

#include <QWidget>

#include "plat/msg/Messages.h"

namespace plat::ui {

class Window;

// The Qt widget of a Window: turns its events into the window's messages. Once the window
// is destroyed it is detached (owner null) and only waits for its deleteLater.
class WindowWidget final : public QWidget {
 public:
  WindowWidget(Window* owner, QWidget* parent, Qt::WindowFlags flags);
  ~WindowWidget() override;

  Window* Owner() const { return owner_; }
  void Detach() { owner_ = nullptr; }

 protected:
  bool event(QEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab reaches the window as VK_TAB
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // A pop-up menu holds the pointer: input outside it goes to the other shown pop-up menu
  // under the pointer, and a press outside all of them closes it (Qt's own handling, which
  // reaches the window as WM_CLOSE). True when the event was taken so.
  bool RoutePopupInput(QMouseEvent* e);
  WPARAM SizeCode() const;

  Window* owner_;
};

}  // namespace plat::ui
