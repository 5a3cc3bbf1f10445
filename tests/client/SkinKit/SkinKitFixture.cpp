/*
 * Writes small skins to disk for tests and simulates clicks on their controls. Each added form
 * becomes an XML file and an index entry kept in memory; opening writes the index and loads it
 * with the constructor's theme, so forms must be added first.
 */
#include "SkinKitFixture.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "plat/ui/WindowStyles.h"

namespace skinkit {
namespace {

const char* kTheme = R"(<theme>
  <font name="default" face="微软雅黑" size="12"/>
  <color name="text" value="#373737"/>
</theme>)";

}  // namespace

TestSkin::TestSkin() { support::WriteFile(dir_.File("Default.skn"), kTheme); }

void TestSkin::Form(const std::string& name, const std::string& body) {
  support::WriteFile(dir_.File(name + ".xml"), "<form width=\"300\" height=\"200\">" + body + "</form>");
  entries_ += "<form name=\"" + name + "\" file=\"" + name + ".xml\"/>";
}

std::unique_ptr<plat::skin::Skin> TestSkin::Open() {
  support::WriteFile(dir_.File("Test.dui"), "<skin>" + entries_ + "</skin>");
  std::string error;
  auto skin = plat::skin::Skin::Open(dir_.File("Test.dui"), dir_.File("Default.skn"), &error);
  // A non-fatal check, since a fatal one cannot return from a non-void function; callers still get
  // the null.
  EXPECT_TRUE(skin) << error;
  return skin;
}

bool PaintCounter::Make() {
  if (!CreateEx(0, L"PaintCounter", L"", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, {0, 0, 300, 200}, nullptr)) {
    return false;
  }
  return true;
}

void PaintCounter::OnPaint(plat::ui::DC&) { ++paints; }

void ClickAt(QWidget* host, const QPoint& point) {
  QWidget* target = host->childAt(point);
  // childAt gives null where no child covers the point, so the host takes the click itself.
  if (target == nullptr) target = host;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, point));
}

QPoint Centre(plat::skin::CtrlBase* control) {
  // GetRect reads the selected element, so selection comes first; edges 10, 5, 200, 25 give (105,
  // 15).
  control->ctrl->SelectElement(control->id);
  const plat::skin::DuiRect r = control->ctrl->GetRect();
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace skinkit
