#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Takes the key presses and releases of one edit widget (the hot-key box) away from it and
// reports them as virtual-key codes with the held modifiers (HotKeyCapture::Modifiers).
// Tab, Enter and Escape go on as usual. Watches one widget at a time; GUI thread only.
class CHotKeyEditFilter final : public QObject {
 public:
  using KeyFn = std::function<void(bool down, unsigned key, unsigned modifiers)>;

  explicit CHotKeyEditFilter(KeyFn onKey) : onKey_(std::move(onKey)) {}
  ~CHotKeyEditFilter() override { Stop(); }

  void Watch(QWidget* edit);
  void Stop();
  bool Watching() const { return !edit_.isNull(); }

  // The virtual-key code of a Qt key: letters, digits (also as typed with Shift on a US
  // layout), numeric pad digits; 0 for every other key.
  static unsigned VirtualKey(int qtKey, bool keypad);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyFn onKey_;
  QPointer<QWidget> edit_;
};
