#pragma once

#include <QPlainTextEdit>
#include <functional>

// The Qt widget inside CXEdit: filters what is typed, pasted or composed before it enters
// the text and reports what the edit must tell its owner.
class XEditWidget final : public QPlainTextEdit {
 public:
  struct Callbacks {
    std::function<void(int)> refused;  // forbidden characters refused
    std::function<void()> enter;
    std::function<void()> changed;     // the user changed the text
    std::function<void()> focusLost;
  };

  XEditWidget(QWidget* parent, Callbacks callbacks);

  void SetLimit(int limit) { limit_ = limit; }
  // Reports nothing more: the owner is going.
  void Detach() { callbacks_ = {}; }
  // Replaces the text without reporting a change.
  void SetTextQuietly(const QString& text);
  int LineCount() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // text cut to the room the limit leaves beside the selection; line breaks left out.
  QString Fit(const QString& text) const;
  // Reports and true when text holds a forbidden character.
  bool Refuses(const QString& text) const;

  Callbacks callbacks_;
  int limit_ = 0;
  bool quiet_ = false;
};
