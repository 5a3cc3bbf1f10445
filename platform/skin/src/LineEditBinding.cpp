#include "LineEditBinding.h"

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

bool LineEditBinding::RefusesKey(QEvent* event) const {
  const QString typed = static_cast<QKeyEvent*>(event)->text();
  if (maxLength_ <= 0 || typed.isEmpty() || !typed[0].isPrint()) return false;
  return Edit() && !Edit()->hasSelectedText() && Edit()->text().size() >= maxLength_;
}

}  // namespace plat::skin
