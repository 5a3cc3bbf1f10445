#include "LineEditBinding.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "plat/skin/SkinTypes.h"

namespace plat::skin {

LineEditBinding::LineEditBinding(QWidget* surface, const EditOptions& options, const Style& style, EditNotify notify)
    : EditBinding(new QLineEdit(surface), style, std::move(notify)), maxLength_(options.maxLength) {
  QLineEdit* edit = Edit();
  edit->setFrame(false);
  edit->setEchoMode(options.password ? QLineEdit::Password : QLineEdit::Normal);
  if (maxLength_ > 0) edit->setMaxLength(maxLength_);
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

bool LineEditBinding::RefusesKey(QEvent* event) const {
  const QString typed = static_cast<QKeyEvent*>(event)->text();
  if (maxLength_ <= 0 || typed.isEmpty() || !typed[0].isPrint()) return false;
  return Edit() && !Edit()->hasSelectedText() && Edit()->text().size() >= maxLength_;
}

}  // namespace plat::skin
