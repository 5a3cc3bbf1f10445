#include "TextEditBinding.h"

#include <QPlainTextEdit>

#include "plat/skin/SkinTypes.h"

namespace plat::skin {

TextEditBinding::TextEditBinding(QWidget* surface, const Style& style, EditNotify notify)
    : EditBinding(new QPlainTextEdit(surface), style, std::move(notify)) {
  QPlainTextEdit* edit = Edit();
  edit->setFrameShape(QFrame::NoFrame);
  edit->viewport()->setAutoFillBackground(false);
  QObject::connect(edit, &QPlainTextEdit::textChanged, this, [this] {
    if (!setting_) Report(WM_DUI_EDITCHANGE, DUI_EDIT_TYPED);
  });
}

QPlainTextEdit* TextEditBinding::Edit() const { return static_cast<QPlainTextEdit*>(Widget()); }

std::wstring TextEditBinding::Text() const { return Edit() ? Edit()->toPlainText().toStdWString() : std::wstring(); }

void TextEditBinding::SetText(const std::wstring& text) {
  if (!Edit()) return;
  setting_ = true;
  Edit()->setPlainText(QString::fromStdWString(text));
  setting_ = false;
}

}  // namespace plat::skin
