#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "QrCode/CQRCodeEncoder.h"
#include "QrCode/QrBitmap.h"
#include "QrDialog/QRcodeDlg.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Keys.h"
#include "plat/ui/Screenshot.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

constexpr int kSquareLeft = 33;
constexpr int kSquareTop = 45;
constexpr int kSquareSide = 210;

long long RunQr(QRcodeDlg& dialog, const std::function<void()>& during) {
  QTimer::singleShot(0, during);
  return dialog.DoModal(nullptr);
}

void Press(QRcodeDlg& dialog, QPoint at) { QTest::mousePress(dialog.Widget(), Qt::LeftButton, Qt::NoModifier, at); }
void Release(QRcodeDlg& dialog, QPoint at) {
  QTest::mouseRelease(dialog.Widget(), Qt::LeftButton, Qt::NoModifier, at);
  support::PumpPosted();
}

class QRcodeDlgTest : public ::testing::Test {
 protected:
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The picture of text, written where the dialog will read it; the encoder keeps the symbol.
  void Write(const std::string& text) {
    encoder = std::make_unique<CQRCodeEncoder>();
    EXPECT_TRUE(encoder->Encode(text.c_str()));
    EXPECT_EQ(plat::AtomicWriteFile(path, qr::QrBitmapFile(*encoder)), plat::ERROR_SUCCESS);
  }

  // The dialog's window as it paints, opened on the picture and closed again.
  void Show(plat::ui::BufferDC& shown) {
    QRcodeDlg dialog(plat::FromUtf8(path));
    RunQr(dialog, [&] {
      EXPECT_TRUE(plat::ui::RenderWindow(dialog.GetSafeHwnd(), shown));
      dialog.EndDialog(plat::ui::IDCANCEL);
    });
  }

  support::TempHome home;
  std::string path = home.File("WeChatImage.bmp");
  std::unique_ptr<CQRCodeEncoder> encoder;
};

}  // namespace

// The symbol is drawn crisp and centred in the 210-pixel square: whole pixels per module,
// every pixel of the picture pure black or white, each module where it belongs, the quiet
// zone white.
TEST_F(QRcodeDlgTest, SymbolIsCrispAndCentred) {
  for (const std::string& text :
       {std::string("http://pub.orvane.example:7070/portal/pub/k7Q?path=F0009"), std::string(400, 'q')}) {
    Write(text);
    const int n = encoder->Size();
    const int scale = qr::QrModulePixels(n);
    const int side = (n + 8) * scale;
    ASSERT_LE(side, kSquareSide);
    plat::ui::BufferDC shown(1, 1);
    Show(shown);
    const int left = kSquareLeft + (kSquareSide - side) / 2;
    const int top = kSquareTop + (kSquareSide - side) / 2;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const plat::ui::Color pixel = shown.GetPixel(left + x, top + y);
        const int mx = x / scale - 4;
        const int my = y / scale - 4;
        const bool dark = mx >= 0 && my >= 0 && mx < n && my < n && encoder->Module(mx, my) != 0;
        const int expected = dark ? 0 : 255;
        ASSERT_TRUE(pixel.r == expected && pixel.g == expected && pixel.b == expected)
            << "version " << encoder->Version() << " at " << x << "," << y << ": " << int(pixel.r);
      }
    }
  }
}

// A symbol whose picture is larger than the square (2 pixels a module from version 21 on) is
// shrunk into it: the centre of its finder lies inside the square, and nothing of it outside.
TEST_F(QRcodeDlgTest, LargeSymbolIsShrunkIntoTheSquare) {
  Write(std::string(1000, 'w'));
  ASSERT_GT((encoder->Size() + 8) * qr::QrModulePixels(encoder->Size()), kSquareSide);
  plat::ui::BufferDC shown(1, 1);
  Show(shown);
  EXPECT_LT(shown.GetPixel(kSquareLeft + 14, kSquareTop + 14).r, 128);
  for (int x = 0; x < 280; ++x) {
    EXPECT_EQ(shown.GetPixel(x, kSquareTop - 2).r, 255) << x;
    EXPECT_EQ(shown.GetPixel(x, kSquareTop + kSquareSide + 1).r, 255) << x;
  }
}

// Only a press and a release both on the close button close the dialog; Enter closes it
// with IDOK. Each time the picture is gone afterwards.
TEST_F(QRcodeDlgTest, CloseButtonNeedsPressAndReleaseOnIt) {
  const QPoint button(258, 19);
  const QPoint outside(140, 300);
  Write("http://x.test/a");
  bool openAfterHalfClicks = false;
  QRcodeDlg dialog(plat::FromUtf8(path));
  const long long result = RunQr(dialog, [&] {
    Press(dialog, button);
    Release(dialog, outside);
    Press(dialog, outside);
    Release(dialog, button);
    openAfterHalfClicks = dialog.InModalLoop();
    EXPECT_TRUE(plat::FileExists(path));
    Press(dialog, button);
    Release(dialog, button);
  });
  EXPECT_EQ(result, plat::ui::IDCANCEL);
  EXPECT_TRUE(openAfterHalfClicks);
  EXPECT_FALSE(plat::FileExists(path));

  Write("http://x.test/b");
  QRcodeDlg second(plat::FromUtf8(path));
  EXPECT_EQ(RunQr(second, [&] { QTest::keyClick(second.Widget(), Qt::Key_Return); }), plat::ui::IDOK);
  EXPECT_FALSE(plat::FileExists(path));
}

// A missing or broken picture leaves the square empty; the dialog still opens and closes.
TEST_F(QRcodeDlgTest, MissingPictureShowsThePanelOnly) {
  for (const bool broken : {false, true}) {
    if (broken) {
      ASSERT_EQ(plat::AtomicWriteFile(path, "BM no picture"), plat::ERROR_SUCCESS);
    }
    plat::ui::BufferDC shown(1, 1);
    Show(shown);
    for (int i = 0; i < kSquareSide; i += 7) EXPECT_EQ(shown.GetPixel(kSquareLeft + i, kSquareTop + i).r, 255) << i;
    EXPECT_FALSE(plat::FileExists(path));
  }
}

// A press on the panel outside the close button drags the dialog with the pointer; its
// shadow follows, larger by the margins 27, 23, 27, 31.
TEST_F(QRcodeDlgTest, DraggedByThePanelWithItsShadow) {
  Write("http://x.test/c");
  QRcodeDlg dialog(plat::FromUtf8(path));
  QPoint moved;
  QRect box, shadow;
  RunQr(dialog, [&] {
    QWidget* widget = dialog.Widget();
    const QPoint start = widget->pos();
    Press(dialog, {140, 300});
    support::SendMove(widget, {170, 320}, Qt::LeftButton);
    Release(dialog, {170, 320});
    moved = widget->pos() - start;
    box = widget->frameGeometry();
    for (QWidget* child : widget->findChildren<QWidget*>()) {
      if (child->isWindow() && child->isVisible()) shadow = child->frameGeometry();
    }
    dialog.EndDialog(plat::ui::IDCANCEL);
  });
  EXPECT_EQ(moved, QPoint(30, 20));
  EXPECT_EQ(shadow, box.adjusted(-27, -23, 27, 31));
}
