#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "plat/skin/SkinKit.h"
#include "support/TempHome.h"

class QWidget;

namespace skintest {

using namespace plat;
using namespace plat::skin;

// One message the test window received. A list event's record is copied, as it lives for
// the duration of the send only.
struct Received {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DuiListEvent list;
};

// A plat::msg window that records what the kit sends it (messages from WM_USER on). onMessage, when set, runs inside
// the send (to look at the form's state as the handler would).
class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  HWND Window() const { return hwnd_; }
  const std::vector<Received>& All() const { return received_; }
  std::vector<Received> Of(UINT message) const;
  void Clear() { received_.clear(); }
  std::function<void(const Received&)> onMessage;

 private:
  HWND hwnd_ = nullptr;
  std::vector<Received> received_;
};

// A skin written into a temporary folder: theme, skin file and forms given as text, and
// solid-colour pictures made on the spot.
class FixtureSkin {
 public:
  FixtureSkin();

  // Adds a form file and its entry in the skin file.
  void Form(const std::string& name, const std::string& body, int width = 200, int height = 100);
  void Menu(const std::string& name, const std::string& body);
  void NamedImage(const std::string& name, const std::string& file);
  // A PNG of one colour inside the folder.
  void Png(const std::string& file, const QColor& color, int width = 20, int height = 20);
  void Write(const std::string& file, const std::string& text);

  std::unique_ptr<Skin> Open(std::string* error = nullptr);
  const std::string& Folder() const { return dir_.Path(); }

 private:
  support::TempDir dir_;
  std::string entries_;
};

// The form's surface inside host: the widget a point of the form lands on.
QWidget* TargetAt(QWidget* host, const QPoint& point);
// Sends a mouse event for a point of host's client area to the widget under it; the event
// goes through QApplication::notify, so an ignored event reaches the host.
void Mouse(QWidget* host, QEvent::Type type, const QPoint& point, Qt::MouseButton button = Qt::LeftButton);
void Click(QWidget* host, const QPoint& point);
// The colour host shows at a point, as rendered now.
QColor PixelAt(QWidget* host, const QPoint& point);
QPoint Centre(CtrlBase* handle);
// Selects the handle's element and returns the interface, for one-line calls in tests.
IDUIControlBase& On(CtrlBase* handle);
CtrlBase* Find(IUIFormObj* form, const std::wstring& name);

}  // namespace skintest
