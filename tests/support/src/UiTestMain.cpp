// The main of UI test programs: fixes the platform, font DPI and scale before the
// QApplication exists, so that pixel and text measurements are the same on every machine,
// and binds plat::msg to Qt's loop on the main thread.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <cstdlib>

#include "plat/ui/Application.h"
#include "support/TestRun.h"

namespace {

// The offscreen platform reports every raise and mouse grab it cannot do; the tests do not
// depend on them, so those notices are dropped and every other message is kept.
QtMessageHandler previousHandler = nullptr;

void DropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  previousHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("QT_FONT_DPI", "96", 1);
  ::setenv("QT_SCALE_FACTOR", "1", 1);
  ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  previousHandler = qInstallMessageHandler(DropOffscreenNotices);
  ::testing::InitGoogleTest(&argc, argv);
  plat::ui::Application app(argc, argv);
  return support::RunTests();
}
