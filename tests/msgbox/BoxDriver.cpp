/*
 * Lets a test act on a modal box although the call that shows it blocks. A timer polls from Qt's
 * event loop, which the box's own nested loop keeps running, finds the box by its caption and
 * hands it to the test's action. The driver must therefore exist before the box is shown, on a
 * thread whose Qt events are processed. The remaining helpers read pixels from the box or send it
 * mouse input.
 */
#include "BoxDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "DrawnTestSupport.h"
#include "plat/ui/Screenshot.h"

namespace boxtest {

QWidget* FindBox(const QString& caption) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == caption) return widget;
  }
  return nullptr;
}

// What the timer callback works on; it sits on the heap, so its address stays fixed for the
// pointer that the callback holds.
struct BoxDriver::State {
  QString caption;
  std::function<void(QWidget*)> act;
  bool acted = false;
  QElapsedTimer since;
  QTimer timer;

  void Look() {
    QWidget* box = FindBox(caption);
    if (!box) return;
    if (!acted) {
      // Set before act runs, because act may process events itself and let the timer fire again;
      // otherwise act would be entered a second time. The clock also starts first, so time spent
      // inside act counts towards the limit.
      acted = true;
      since.start();
      act(box);
    } else if (since.elapsed() > drawntest::kHangMs) {
      ADD_FAILURE() << "the box is still up";
      // Restarting the clock spaces out further failures and Esc presses by the same limit if the
      // box stays up.
      since.restart();
      QTest::keyClick(box, Qt::Key_Escape);
    }
  }
};

BoxDriver::BoxDriver(QString caption, std::function<void(QWidget*)> act) : state_(std::make_unique<State>()) {
  state_->caption = std::move(caption);
  state_->act = std::move(act);
  // The raw pointer is good for as long as the timer can fire, since the timer is a member of the
  // same State and is destroyed with it.
  QObject::connect(&state_->timer, &QTimer::timeout, [s = state_.get()] { s->Look(); });
  state_->timer.start(5);
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
BoxDriver::~BoxDriver() = default;

bool BoxDriver::Acted() const { return state_->acted; }

int WithBox(const QString& caption, const std::function<void(QWidget*)>& act, const std::function<int()>& show) {
  BoxDriver driver(caption, act);
  // Blocks until the box closes; the driver acts from within this call.
  const int result = show();
  EXPECT_TRUE(driver.Acted()) << "the box never showed";
  return result;
}

QImage Grab(QWidget* box, const std::string& name) {
  QImage image = box->grab().toImage();
  std::string file = name;
  std::replace(file.begin(), file.end(), ' ', '-');
  if (!file.empty()) image.save(QString::fromStdString(plat::ui::ScreenshotDir() + "/msgbox-" + file + ".png"));
  return image;
}

plat::ui::Color PixelAt(const QImage& image, int x, int y) {
  // Color takes alpha first, then red, green and blue.
  const QColor c = image.pixelColor(x, y);
  return plat::ui::Color{static_cast<plat::BYTE>(c.alpha()), static_cast<plat::BYTE>(c.red()),
                         static_cast<plat::BYTE>(c.green()), static_cast<plat::BYTE>(c.blue())};
}

// Takes the lowest single channel, not a brightness: a pixel of (200, 30, 90) counts as 30. An
// empty rectangle gives 255.
int DarkestIn(const QImage& image, int x0, int y0, int x1, int y1) {
  int darkest = 255;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const QColor c = image.pixelColor(x, y);
      darkest = std::min({darkest, c.red(), c.green(), c.blue()});
    }
  }
  return darkest;
}

void ClickAt(QWidget* box, int x, int y) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }

void MoveTo(QWidget* box, int x, int y) { drawntest::SendMove(box, QPoint(x, y)); }

}  // namespace boxtest
