/*
 * Adapts a multi-line Qt text widget to the EditBinding interface: text passes in and out as
 * std::wstring, and the widget's change signal goes on through Report. That signal does not tell
 * typing from SetText, so setting_ marks the program's own writes. Do asks CanDo first, so a
 * command that does not apply is dropped.
 */
#include "TextEditBinding.h"

#include <QPlainTextEdit>

#include "plat/skin/SkinTypes.h"

namespace plat::skin {

TextEditBinding::TextEditBinding(QWidget* surface, const Style& style, EditNotify notify)
    : EditBinding(new QPlainTextEdit(surface), style, std::move(notify)) {
  QPlainTextEdit* edit = Edit();
  // Mouse and menu events of a scroll area arrive at its viewport, not at the outer widget.
  WatchMenuRequests(edit->viewport());
  edit->setFrameShape(QFrame::NoFrame);
  edit->viewport()->setAutoFillBackground(false);
  QObject::connect(edit, &QPlainTextEdit::textChanged, this, [this] {
    if (!setting_) Report(WM_DUI_EDITCHANGE, DUI_EDIT_TYPED);
  });
}

QPlainTextEdit* TextEditBinding::Edit() const { return static_cast<QPlainTextEdit*>(Widget()); }

std::wstring TextEditBinding::Text() const { return Edit() ? Edit()->toPlainText().toStdWString() : std::wstring(); }

void TextEditBinding::SetTip(const std::wstring& tip) {
  if (Edit()) Edit()->setPlaceholderText(QString::fromStdWString(tip));
}

void TextEditBinding::SetReadOnly(bool readOnly) {
  if (Edit()) Edit()->setReadOnly(readOnly);
}

bool TextEditBinding::CanDo(EditAction action) const {
  const QPlainTextEdit* edit = Edit();
  if (edit == nullptr) return false;
  const bool selected = edit->textCursor().hasSelection();
  switch (action) {
    case EditAction::Copy: return selected;
    case EditAction::Cut:
    case EditAction::Delete: return selected && !edit->isReadOnly();
    case EditAction::Paste: return edit->canPaste();
  }
  return false;
}

// Edits of the user: the widget reports them as typing.
void TextEditBinding::Do(EditAction action) {
  QPlainTextEdit* edit = Edit();
  if (edit == nullptr || !CanDo(action)) return;
  switch (action) {
    case EditAction::Copy: edit->copy(); break;
    case EditAction::Cut: edit->cut(); break;
    // textCursor() returns a copy, but removing its selection edits the shared document, so the
    // cursor need not be set back.
    case EditAction::Delete: edit->textCursor().removeSelectedText(); break;
    case EditAction::Paste: edit->paste(); break;
  }
}

void TextEditBinding::SetText(const std::wstring& text) {
  if (!Edit()) return;
  // setPlainText emits textChanged before it returns, so the flag must surround the call.
  setting_ = true;
  Edit()->setPlainText(QString::fromStdWString(text));
  setting_ = false;
}

}  // namespace plat::skin
