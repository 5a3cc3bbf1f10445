/*
 * Builds a throwaway skin on disk for the tests, records the messages a window receives, and
 * drives widgets by point. Skin entries pile up as text until Open() writes them into the skin
 * file and loads it, so an entry added later is seen only by another Open().
 */
#include "SkinTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "plat/msg/Window.h"

namespace skintest {
namespace {

const char* kTheme = R"(<theme>
  <font name="default" face="微软雅黑" size="12"/>
  <color name="text" value="#373737"/>
  <color name="band" value="#6C00B6"/>
</theme>)";

}  // namespace

MessageLog::MessageLog() {
  hwnd_ = CreateWindow(L"SkinTestLog", L"", nullptr, [this](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    // Messages below WM_USER, such as the system's own, are answered with 0 and left out of the
    // record, so tests can count exact sizes.
    if (message < WM_USER) return 0;
    Received r{message, w, l, {}};
    if (message == WM_DUI_LISTEVENT) r.list = *reinterpret_cast<DuiListEvent*>(w);
    received_.push_back(r);
    // Runs after the push, so the handler already finds this message in All(); it gets the local
    // copy, which a Clear() inside it leaves intact.
    if (onMessage) onMessage(r);
    return 0;
  });
}

MessageLog::~MessageLog() { DestroyWindow(hwnd_); }

std::vector<Received> MessageLog::Of(UINT message) const {
  std::vector<Received> found;
  for (const Received& r : received_) {
    if (r.message == message) found.push_back(r);
  }
  return found;
}

FixtureSkin::FixtureSkin() { Write("Default.skn", kTheme); }

void FixtureSkin::Write(const std::string& file, const std::string& text) { support::WriteFile(dir_.File(file), text); }

void FixtureSkin::Form(const std::string& name, const std::string& body, int width, int height) {
  Write(name + ".xml", "<form width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">" +
                           body + "</form>");
  entries_ += "<form name=\"" + name + "\" file=\"" + name + ".xml\"/>";
}

void FixtureSkin::Menu(const std::string& name, const std::string& body) {
  // The .menu.xml ending keeps a menu's file apart from that of a form with the same name.
  Write(name + ".menu.xml", "<menu>" + body + "</menu>");
  entries_ += "<menu name=\"" + name + "\" file=\"" + name + ".menu.xml\"/>";
}

void FixtureSkin::NamedImage(const std::string& name, const std::string& file) {
  entries_ += "<image name=\"" + name + "\" file=\"" + file + "\"/>";
}

void FixtureSkin::Png(const std::string& file, const QColor& color, int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  // A failed ASSERT leaves only this function; the calling test runs on, marked as failed.
  ASSERT_TRUE(image.save(QString::fromStdString(dir_.File(file)), "PNG"));
}

std::unique_ptr<Skin> FixtureSkin::Open(std::string* error) {
  Write("Test.dui", "<skin>" + entries_ + "</skin>");
  return Skin::Open(dir_.File("Test.dui"), dir_.File("Default.skn"), error);
}

QWidget* TargetAt(QWidget* host, const QPoint& point) {
  QWidget* child = host->childAt(point);
  return child ? child : host;
}

void Mouse(QWidget* host, QEvent::Type type, const QPoint& point, Qt::MouseButton button) {
  QWidget* target = TargetAt(host, point);
  const QPointF local = target->mapFrom(host, QPointF(point));
  // Only a press reports its button as held, so a move is a hover and not a drag.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, local, target->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

void Click(QWidget* host, const QPoint& point) {
  Mouse(host, QEvent::MouseButtonPress, point);
  Mouse(host, QEvent::MouseButtonRelease, point);
}

QColor PixelAt(QWidget* host, const QPoint& point) { return host->grab().toImage().pixelColor(point); }

IDUIControlBase& On(CtrlBase* handle) {
  // The selection is stored in ctrl, so use the result before calling On() for another handle with
  // the same ctrl.
  handle->ctrl->SelectElement(handle->id);
  return *handle->ctrl;
}

QPoint Centre(CtrlBase* handle) {
  const DuiRect r = On(handle).GetRect();
  // Integer halves: a rectangle 144,174,216,200 gives (180, 187).
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

CtrlBase* Find(IUIFormObj* form, const std::wstring& name) {
  return form ? _GetCtrlBase(form->FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP)) : nullptr;
}

}  // namespace skintest
