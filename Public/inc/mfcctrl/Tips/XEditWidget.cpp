/*
 * Filters text on its way into a wrapping, scrollbar-free edit and reports events through optional
 * callbacks. Keys, input-method commits and pasted data each have their own entry point, and all
 * of them pass through Refuses for forbidden characters and Fit for the length limit.
 * SetTextQuietly goes round both filters and the change report, so its caller answers for the
 * text.
 */
#include "mfcctrl/Tips/XEditWidget.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "mfcctrl/Tips/FileNameRules.h"
#include "plat/Utf16Units.h"

XEditWidget::XEditWidget(QWidget* parent, Callbacks callbacks)
    : QPlainTextEdit(parent), callbacks_(std::move(callbacks)) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  document()->setDocumentMargin(1);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!quiet_ && callbacks_.changed) callbacks_.changed();
  });
}

void XEditWidget::SetTextQuietly(const QString& text) {
  // setPlainText emits textChanged before it returns, so the flag has to be set around the call.
  quiet_ = true;
  setPlainText(text);
  quiet_ = false;
}

int XEditWidget::LineCount() const {
  int lines = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    document()->documentLayout()->blockBoundingRect(block);  // lays the block out
    // A block is one paragraph but may wrap: one that wraps to three rows counts as 3, an empty
    // one as 1.
    lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
  }
  return std::max(lines, 1);
}

bool XEditWidget::Refuses(const QString& text) const {
  const std::size_t count = CountForbiddenNameChars(text.toStdWString());
  if (count == 0) return false;
  if (callbacks_.refused) callbacks_.refused(static_cast<int>(count));
  return true;
}

QString XEditWidget::Fit(const QString& text) const {
  QString fitted = text;
  fitted.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar::ParagraphSeparator);
  if (limit_ <= 0) return fitted;
  // characterCount includes the final paragraph separator, hence the - 1. The selection will be
  // replaced, so it frees room: limit 84, 80 characters and 3 selected keep 77 and leave 7.
  const int kept = document()->characterCount() - 1 - static_cast<int>(textCursor().selectedText().size());
  const auto room = static_cast<std::size_t>(std::max(0, limit_ - kept));
  return fitted.left(static_cast<qsizetype>(plat::FitUtf16Units(fitted.toStdU16String(), room)));
}

void XEditWidget::keyPressEvent(QKeyEvent* event) {
  // Enter never reaches the base class, which would insert a line break.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (callbacks_.enter) callbacks_.enter();
    return;
  }
  const QString text = event->text();
  // Backspace and similar keys may carry a control character as text; they are not printable and
  // go on to the base class even when the text is full.
  const bool typed = !text.isEmpty() && QChar::isPrint(text.toUcs4().value(0));
  if (typed && (Refuses(text) || Fit(text).size() < text.size())) return;
  QPlainTextEdit::keyPressEvent(event);
}

void XEditWidget::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (commit.isEmpty()) return QPlainTextEdit::inputMethodEvent(event);
  const QString kept = Refuses(commit) ? QString() : Fit(commit);
  if (kept == commit) return QPlainTextEdit::inputMethodEvent(event);
  // The event is rebuilt with the shortened commit, not dropped, so the base class still receives
  // the preedit text and the replacement range.
  QInputMethodEvent fitted(event->preeditString(), event->attributes());
  fitted.setCommitString(kept, event->replacementStart(), event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&fitted);
}

void XEditWidget::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  const QString text = source->text();
  // One forbidden character rejects the whole paste, whereas an overlong paste is only cut.
  if (Refuses(text)) return;
  textCursor().insertText(Fit(text));
}

void XEditWidget::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (callbacks_.focusLost) callbacks_.focusLost();
}
