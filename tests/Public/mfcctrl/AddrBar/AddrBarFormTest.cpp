/*
 * Builds a complete miniature skin in a temporary folder, opens it, and attaches its address form
 * to a recording window for the address bar tests. SetUp works in a fixed order: theme, form, skin
 * list and pictures go to disk first, then the skin is opened from them, and the form is attached
 * last because it needs both the window handle and the skin. The cursor helpers take client points
 * or control rectangles and all go through Screen.
 */
#include "AddrBarFormTest.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QString>

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/ui/WindowApi.h"

namespace drawntest {

namespace {

const char* kAddrBarForm = R"(<form width="800" height="50" background="#F4F4F4">
  <container name="AddrEditCtrl" rect="130,10,730,40" anchor="left right" background="#FFFFFF" border="#C8C8C8"/>
  <button name="BtnFolderIcon" rect="134,13,150,37" image="folder.png" fit="center"/>
  <radio name="ArrowRightRadio" rect="150,11,163,39" group="cat" image="right.png" checkedImage="down.png" fit="center"/>
  <radio name="RdioFile" rect="163,11,237,39" group="seg" fit="stretch" margins="0,0,13,0" valign="center"/>
</form>)";

// The 13 x 28 picture has exactly the size of ArrowRightRadio's rectangle (150 to 163, 11 to 39).
// The function returns void because ASSERT_TRUE can only be used in such functions.
void WriteArrow(const std::string& path, bool down, const QColor& back) {
  QImage image(13, 28, QImage::Format_ARGB32);
  image.fill(back);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x66, 0x66, 0x66));
  const QPolygon shape = down ? QPolygon({QPoint(3, 12), QPoint(10, 12), QPoint(6, 17)})
                              : QPolygon({QPoint(4, 10), QPoint(4, 18), QPoint(9, 14)});
  painter.drawPolygon(shape);
  // Painting has to end before the image is saved.
  painter.end();
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

}  // namespace

void AddrBarFormTest::SetUp() {
  support::WriteFile(dir.File("Default.skn"), R"(<theme><font name="default" face="微软雅黑" size="12"/></theme>)");
  support::WriteFile(dir.File("AddrBar.xml"), kAddrBarForm);
  support::WriteFile(dir.File("Test.dui"), R"(<skin><form name="AddrBar" file="AddrBar.xml"/>
    <image name="ArrowRightBtn.Normal" file="right.png"/><image name="ArrowRightBtn.Hot" file="right_hot.png"/>
    <image name="ArrowDownBtn.Normal" file="down.png"/></skin>)");
  WriteArrow(dir.File("right.png"), false, Qt::transparent);
  WriteArrow(dir.File("right_hot.png"), false, QColor(0xE6, 0xD9, 0xF3));
  WriteArrow(dir.File("down.png"), true, QColor(0xE6, 0xD9, 0xF3));
  WriteSolidImage(dir.File("folder.png"), 16, 16, plat::ui::RGB(250, 200, 0));
  skin = plat::skin::Skin::Open(dir.File("Test.dui"), dir.File("Default.skn"));
  ASSERT_TRUE(skin);
  ASSERT_TRUE(owner.Make({100, 100, 900, 150}));
  // The form gets a plain pointer to the skin, which the fixture keeps owning; the skin member is
  // destroyed only after TearDown has destroyed the window.
  form = AttachDuiForm(L"AddrBar", owner.GetSafeHwnd(), skin.get());
  ASSERT_NE(form, nullptr);
}

void AddrBarFormTest::TearDown() {
  owner.DestroyWindow();
  DrawnTest::TearDown();
}

std::function<void(tagAddrListParam&)> AddrBarFormTest::RecordRequests() {
  return [this](tagAddrListParam& r) {
    // Entries are copied by value because the request owns its own; the recorded ones stay valid
    // after the bar drops the request.
    ListRequest seen{r.kind, r.x, r.y, r.boldIndex, r.show, r.category, r.owner, r.id, {}};
    for (const auto& entry : r.entries) seen.entries.push_back(*entry);
    requests.push_back(seen);
  };
}

std::wstring AddrBarFormTest::TextOf(plat::skin::CtrlBase* control) {
  // GetText reads the selected element, so the control's id is selected first, and it stays
  // selected afterwards.
  control->ctrl->SelectElement(control->id);
  return control->ctrl->GetText();
}

plat::POINT AddrBarFormTest::Screen(int x, int y) const {
  plat::POINT point{x, y};
  plat::ui::ClientToScreen(owner.GetSafeHwnd(), &point);
  return point;
}

void AddrBarFormTest::PointAt(int x, int y) const {
  const plat::POINT point = Screen(x, y);
  QCursor::setPos(point.x, point.y);
}

void AddrBarFormTest::PointAtName(plat::skin::CtrlBase* control) const {
  const plat::skin::DuiRect rect = GetDuiCtrlObject(control);
  // For the first crumb, 163 to 237 by 11 to 39, this is client point (166, 25).
  PointAt(rect.left + 3, (rect.top + rect.bottom) / 2);
}

void AddrBarFormTest::PointAtArrow(plat::skin::CtrlBase* control) const {
  const plat::skin::DuiRect rect = GetDuiCtrlObject(control);
  // For the first crumb this is (232, 25), within the 13 pixels its picture margin leaves free.
  PointAt(rect.right - 5, (rect.top + rect.bottom) / 2);
}

}  // namespace drawntest
