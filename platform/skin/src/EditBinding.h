#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "Style.h"
#include "plat/msg/Messages.h"

namespace plat::skin {

struct EditOptions {
  bool password = false;
  int maxLength = 0;  // 0: no limit
  bool notifyEnter = false;
  bool multiline = false;
};

// Receives the notifications of an edit's widget: the message and its lParam.
using EditNotify = std::function<void(UINT message, LPARAM lParam)>;

// The real widget behind an edit element: a QLineEdit, or a QPlainTextEdit for a
// multi-line edit, without frame or background of its own. It reports what the user does
// (typing, Enter, a refused character at the length limit, focus) through the callback;
// text set through SetText is not reported. The widget is a child of the form's surface;
// it is deleted later (never inside its own signal) when the binding goes.
class EditBinding : public QObject {
 public:
  static std::unique_ptr<EditBinding> Make(QWidget* surface, const EditOptions& options, const Style& style,
                                           EditNotify notify);
  ~EditBinding() override;

  QWidget* Widget() const { return widget_; }
  virtual std::wstring Text() const = 0;
  virtual void SetText(const std::wstring& text) = 0;

 protected:
  EditBinding(QWidget* widget, const Style& style, EditNotify notify);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A key press the edit refuses (at its limit); false by default.
  virtual bool RefusesKey(QEvent* event) const;
  void Report(UINT message, LPARAM lParam) const;

 private:
  QPointer<QWidget> widget_;
  EditNotify notify_;
};

}  // namespace plat::skin
