#include "LineEditBinding.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "plat/Utf16Units.h"
#include "plat/skin/SkinTypes.h"

namespace plat::skin {

namespace {

// QLineEdit's length limit counts UTF-16 units and cuts a typed, pasted or set text at the
// limit even inside a surrogate pair; the half left behind goes again here, so the text
// only ever holds whole characters. Below the limit nothing was cut.
class WholeCharacters final : public QValidator {
 public:
  explicit WholeCharacters(QLineEdit* edit) : QValidator(edit), edit_(edit) {}
  State validate(QString& text, int& caret) const override {
    if (text.size() < edit_->maxLength()) return Acceptable;
    std::u16string units = text.toStdU16String();
    std::size_t at = static_cast<std::size_t>(std::max(caret, 0));
    if (DropUnpairedSurrogates(units, &at) > 0) {
      text = QString::fromStdU16String(units);
      caret = static_cast<int>(at);
    }
    return Acceptable;
  }

 private:
  QLineEdit* edit_;
};

}  // namespace

LineEditBinding::LineEditBinding(QWidget* surface, const EditOptions& options, const Style& style, EditNotify notify)
    : EditBinding(new QLineEdit(surface), style, std::move(notify)) {
  QLineEdit* edit = Edit();
  edit->setFrame(false);
  edit->setEchoMode(options.password ? QLineEdit::Password : QLineEdit::Normal);
  if (options.maxLength > 0) edit->setMaxLength(options.maxLength);
  edit->setValidator(new WholeCharacters(edit));
  QObject::connect(edit, &QLineEdit::textEdited, this, [this] { Report(WM_DUI_EDITCHANGE, DUI_EDIT_TYPED); });
  if (options.notifyEnter) {
    QObject::connect(edit, &QLineEdit::returnPressed, this, [this] { Report(WM_DUI_EDITCHANGE, DUI_EDIT_ENTER); });
  }
}

QLineEdit* LineEditBinding::Edit() const { return static_cast<QLineEdit*>(Widget()); }

std::wstring LineEditBinding::Text() const { return Edit() ? Edit()->text().toStdWString() : std::wstring(); }

void LineEditBinding::SetText(const std::wstring& text) {
  if (Edit()) Edit()->setText(QString::fromStdWString(text));
}

void LineEditBinding::SetTip(const std::wstring& tip) {
  if (Edit()) Edit()->setPlaceholderText(QString::fromStdWString(tip));
}

void LineEditBinding::SetReadOnly(bool readOnly) {
  if (Edit()) Edit()->setReadOnly(readOnly);
}

bool LineEditBinding::CanDo(EditAction action) const {
  const QLineEdit* edit = Edit();
  if (edit == nullptr) return false;
  const bool selected = edit->hasSelectedText();
  const bool hidden = edit->echoMode() != QLineEdit::Normal;
  switch (action) {
    case EditAction::Copy: return selected && !hidden;
    case EditAction::Cut: return selected && !hidden && !edit->isReadOnly();
    case EditAction::Delete: return selected && !edit->isReadOnly();
    case EditAction::Paste: return !edit->isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty();
  }
  return false;
}

void LineEditBinding::Do(EditAction action) {
  QLineEdit* edit = Edit();
  if (edit == nullptr || !CanDo(action)) return;
  // Edits of the user: the widget reports them as typing.
  switch (action) {
    case EditAction::Copy: edit->copy(); break;
    case EditAction::Cut: edit->cut(); break;
    case EditAction::Delete: edit->del(); break;
    case EditAction::Paste: edit->paste(); break;
  }
}

// A character is typed whole or not at all: one beyond U+FFFF takes two units of the limit.
bool LineEditBinding::RefusesKey(QEvent* event) const {
  const QString typed = static_cast<QKeyEvent*>(event)->text();
  const QLineEdit* edit = Edit();
  if (edit == nullptr || typed.isEmpty() || !QChar::isPrint(typed.toUcs4().value(0))) return false;
  return !edit->hasSelectedText() && edit->text().size() + typed.size() > edit->maxLength();
}

}  // namespace plat::skin
