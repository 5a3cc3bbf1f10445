/*
 * Supplies drawing tests with a message-recording window, single-colour pictures and a pixel
 * comparison. Pictures are painted as a QImage and encoded, then either decoded into the platform
 * image or saved to disk.
 */
#include "DrawnTestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <cstdlib>

#include "plat/ui/WindowStyles.h"

namespace drawntest {

plat::BOOL RecordingWindow::Make(plat::ui::RECT rect) {
  return CreateEx(0, L"Recording", L"recording", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, rect, nullptr);
}

std::vector<Seen> RecordingWindow::Of(plat::UINT message) const {
  std::vector<Seen> out;
  for (const Seen& s : seen) {
    if (s.message == message) out.push_back(s);
  }
  return out;
}

plat::LRESULT RecordingWindow::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message >= plat::WM_USER) {
    // lParam is read as a string pointer for this one message only; the text is copied now because
    // the pointer may not outlive the send.
    const bool withText = message == plat::WM_USER + 1001 && lParam != 0;
    seen.push_back({message, wParam, lParam, withText ? reinterpret_cast<const wchar_t*>(lParam) : L""});
  }
  return Window::WindowProc(message, wParam, lParam);
}

namespace {

QImage SolidQImage(int width, int height, plat::ui::COLORREF color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(QColor(plat::ui::GetRValue(color), plat::ui::GetGValue(color), plat::ui::GetBValue(color)));
  return image;
}

}  // namespace

// PNG is lossless, so the decoded pixels keep the exact colour and tests can compare without
// tolerance.
plat::ui::Image SolidImage(int width, int height, plat::ui::COLORREF color) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  SolidQImage(width, height, color).save(&buffer, "PNG");
  plat::ui::Image image;
  image.LoadFromMemory(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return image;
}

void WriteSolidImage(const std::string& path, int width, int height, plat::ui::COLORREF color) {
  // The ending is matched by case: a.bmp is written as BMP, a.BMP as PNG.
  const bool bmp = path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0;
  ASSERT_TRUE(SolidQImage(width, height, color).save(QString::fromStdString(path), bmp ? "BMP" : "PNG"));
}

bool Near(plat::ui::Color pixel, plat::ui::COLORREF expected, int tolerance) {
  return std::abs(pixel.r - plat::ui::GetRValue(expected)) <= tolerance &&
         std::abs(pixel.g - plat::ui::GetGValue(expected)) <= tolerance &&
         std::abs(pixel.b - plat::ui::GetBValue(expected)) <= tolerance;
}

void DrawnTest::TearDown() {
  QCoreApplication::processEvents();
  // processEvents does not reliably deliver deferred deletes outside a running event loop, so they
  // are sent explicitly; nullptr means for every object.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace drawntest
