#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Reports Backspace pressed in an empty line edit, which the edit swallows without a change
// the skin kit would report; the edit still gets the key. One edit; GUI thread only.
class EmptyFieldBackspace final : public QObject {
 public:
  explicit EmptyFieldBackspace(std::function<void()> onBackspace) : onBackspace_(std::move(onBackspace)) {}
  ~EmptyFieldBackspace() override;

  // Watches the line edit at point of window (window's coordinates); nothing for another widget.
  void Watch(QWidget* window, int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> onBackspace_;
  QPointer<QWidget> edit_;
};
