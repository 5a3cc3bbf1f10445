#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "plat/ui/Color.h"

class QWidget;

namespace boxtest {

// The shown top-level widget titled caption, found through Qt alone: the box may belong
// to the library's own copy of the window layer. nullptr when there is none.
QWidget* FindBox(const QString& caption);

// While it lives, watches Qt's loop for the box titled caption and runs act(box) once, as
// soon as it is up. A box still up 10 s after act is closed with Esc and fails the test.
class BoxDriver {
 public:
  BoxDriver(QString caption, std::function<void(QWidget*)> act);
  ~BoxDriver();
  BoxDriver(const BoxDriver&) = delete;
  BoxDriver& operator=(const BoxDriver&) = delete;
  bool Acted() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Runs show(), which shows a modal box titled caption and returns when it closed, with a
// driver acting on the box; answers show()'s result.
int WithBox(const QString& caption, const std::function<void(QWidget*)>& act, const std::function<int()>& show);

// The box as it paints now; also written to build/screens/msgbox-<name>.png when named
// (blanks in the name become dashes).
QImage Grab(QWidget* box, const std::string& name = {});
plat::ui::Color PixelAt(const QImage& image, int x, int y);
// The darkest channel value of any pixel in the rectangle [x0, x1) x [y0, y1).
int DarkestIn(const QImage& image, int x0, int y0, int x1, int y1);

// Mouse input on the box (client points).
void ClickAt(QWidget* box, int x, int y);
void MoveTo(QWidget* box, int x, int y);

}  // namespace boxtest
