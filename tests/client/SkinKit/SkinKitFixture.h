#pragma once

#include <memory>
#include <QPoint>
#include <string>

#include "plat/skin/SkinKit.h"
#include "clienttest/ProgramSkin.h"
#include "plat/ui/Window.h"
#include "support/TempHome.h"

namespace skinkit {

// A skin in a temporary folder with the forms a test gives (body of <form>, 300 x 200).
class TestSkin {
 public:
  TestSkin();
  void Form(const std::string& name, const std::string& body);
  // nullptr when the skin does not open (a failed assertion says why).
  std::unique_ptr<plat::skin::Skin> Open();

 private:
  support::TempDir dir_;
  std::string entries_;
};

// A shown frameless window of the window layer that counts its paints.
class PaintCounter : public plat::ui::Window {
 public:
  bool Make();
  int paints = 0;

 protected:
  void OnPaint(plat::ui::DC& dc) override;
};

// The main program's staged skin from the program folder.
using clienttest::OpenProgramSkin;

// Sends a left click to the widget under a client point of host (the form's surface).
void ClickAt(QWidget* host, const QPoint& point);
QPoint Centre(plat::skin::CtrlBase* control);

}  // namespace skinkit
