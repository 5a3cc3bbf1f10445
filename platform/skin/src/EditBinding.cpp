#include "EditBinding.h"

#include <QEvent>

#include "LineEditBinding.h"
#include "TextEditBinding.h"
#include "plat/skin/SkinTypes.h"

namespace plat::skin {

std::unique_ptr<EditBinding> EditBinding::Make(QWidget* surface, const EditOptions& options, const Style& style,
                                               EditNotify notify) {
  if (options.multiline) return std::make_unique<TextEditBinding>(surface, style, std::move(notify));
  return std::make_unique<LineEditBinding>(surface, options, style, std::move(notify));
}

EditBinding::EditBinding(QWidget* widget, const Style& style, EditNotify notify)
    : widget_(widget), notify_(std::move(notify)) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, style.color);
  widget->setPalette(palette);
  widget->setFont(style.font);
  widget->installEventFilter(this);
}

EditBinding::~EditBinding() {
  if (!widget_) return;
  widget_->removeEventFilter(this);
  widget_->hide();
  widget_->deleteLater();
}

bool EditBinding::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      Report(WM_DUI_EDITSETFOCUS, 0);
      break;
    case QEvent::FocusOut:
      Report(WM_DUI_EDITKILLFOCUS, 0);
      break;
    case QEvent::KeyPress:
      if (RefusesKey(event)) Report(WM_DUI_EDITCHANGE, DUI_EDIT_LIMIT);
      break;
    default:
      break;
  }
  return false;
}

bool EditBinding::RefusesKey(QEvent*) const { return false; }

void EditBinding::Report(UINT message, LPARAM lParam) const {
  if (notify_) notify_(message, lParam);
}

}  // namespace plat::skin
