#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "Style.h"
#include "plat/msg/Messages.h"

namespace plat::skin {

// The items of an edit's context menu, in their order.
enum class EditAction { Copy, Paste, Delete, Cut };
inline constexpr int kEditActions = 4;

struct EditOptions {
  bool password = false;
  int maxLength = 0;  // 0: no limit
  bool notifyEnter = false;
  bool multiline = false;
  bool readOnly = false;  // shows its text (selectable, copied) and takes no typing
  std::wstring tip;  // grey hint while empty
  std::array<std::wstring, kEditActions> menuTexts{L"复制", L"粘贴", L"删除", L"剪切"};
};

// Receives the notifications of an edit's widget: the message and its lParam.
using EditNotify = std::function<void(UINT message, LPARAM lParam)>;

// The real widget behind an edit element: a QLineEdit, or a QPlainTextEdit for a
// multi-line edit, without frame or background of its own. It reports what the user does
// (typing, Enter, a refused character at the length limit, focus) through the callback;
// text set through SetText is not reported. It shows the options' hint while empty, and
// its context menu holds the four actions with the options' captions. The widget is a
// child of the form's surface; it is deleted later (never inside its own signal) when the
// binding goes.
class EditBinding : public QObject {
 public:
  static std::unique_ptr<EditBinding> Make(QWidget* surface, const EditOptions& options, const Style& style,
                                           EditNotify notify);
  ~EditBinding() override;

  QWidget* Widget() const { return widget_; }
  virtual std::wstring Text() const = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual void SetTip(const std::wstring& tip) = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  void SetMenuTexts(const std::array<std::wstring, kEditActions>& texts) { menuTexts_ = texts; }

 protected:
  EditBinding(QWidget* widget, const Style& style, EditNotify notify);
  // The widget that gets the context-menu requests, when not the edit's widget itself.
  void WatchMenuRequests(QWidget* host);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A key press the edit refuses (at its limit): reported, and kept from the widget, so
  // that no part of what it types enters. False by default.
  virtual bool RefusesKey(QEvent* event) const;
  // Tab and Shift+Tab belong to the dialog (they move the focus on), also in a multi-line
  // edit; with Ctrl or Alt they are the edit's.
  static bool IsDialogTab(QEvent* event);
  virtual bool CanDo(EditAction action) const = 0;
  virtual void Do(EditAction action) = 0;
  void Report(UINT message, LPARAM lParam) const;

 private:
  void ShowMenu(const QPoint& global);

  QPointer<QWidget> widget_;
  QPointer<QWidget> menuHost_;
  EditNotify notify_;
  std::array<std::wstring, kEditActions> menuTexts_;
};

}  // namespace plat::skin
