/*
 * Ties a Qt edit widget to the notifications of its form element. Make builds the single-line or
 * multi-line binding, then applies the options that both share. From then on the event filter sees
 * events before the widget does: it reports focus changes, opens the context menu, holds back
 * dialog Tabs and refused keys, and lets the rest through.
 */
#include "EditBinding.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

#include "LineEditBinding.h"
#include "TextEditBinding.h"
#include "plat/skin/SkinTypes.h"

namespace plat::skin {

std::unique_ptr<EditBinding> EditBinding::Make(QWidget* surface, const EditOptions& options, const Style& style,
                                               EditNotify notify) {
  std::unique_ptr<EditBinding> binding;
  // The multi-line binding is not given the options, so password, maxLength and notifyEnter have
  // no effect on it.
  if (options.multiline) {
    binding = std::make_unique<TextEditBinding>(surface, style, std::move(notify));
  } else {
    binding = std::make_unique<LineEditBinding>(surface, options, style, std::move(notify));
  }
  binding->SetTip(options.tip);
  binding->SetReadOnly(options.readOnly);
  binding->SetMenuTexts(options.menuTexts);
  return binding;
}

EditBinding::EditBinding(QWidget* widget, const Style& style, EditNotify notify)
    : widget_(widget), menuHost_(widget), notify_(std::move(notify)) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, style.color);
  widget->setPalette(palette);
  widget->setFont(style.font);
  widget->installEventFilter(this);
}

void EditBinding::WatchMenuRequests(QWidget* host) {
  menuHost_ = host;
  host->installEventFilter(this);
}

EditBinding::~EditBinding() {
  if (menuHost_ && menuHost_ != widget_) menuHost_->removeEventFilter(this);
  // The QPointer is null when the surface has already deleted the widget, its child; nothing is
  // left to release then.
  if (!widget_) return;
  widget_->removeEventFilter(this);
  widget_->hide();
  widget_->deleteLater();
}

// The menu goes with the widget; its actions reach the binding only while it lives.
void EditBinding::ShowMenu(const QPoint& global) {
  auto* menu = new QMenu(widget_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(widget_->font());
  for (int i = 0; i < kEditActions; ++i) {
    // The number is both the action and the index of its caption, so EditAction, kEditActions and
    // the captions must keep one order.
    const auto action = static_cast<EditAction>(i);
    QAction* item = menu->addAction(QString::fromStdWString(menuTexts_[static_cast<std::size_t>(i)]));
    item->setEnabled(CanDo(action));
    QObject::connect(item, &QAction::triggered, this, [this, action] { Do(action); });
  }
  menu->popup(global);
}

bool EditBinding::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu && watched == menuHost_.data() && widget_) {
    ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  // The menu host may be another widget, whose focus and key events must not be reported as the
  // edit's.
  if (watched != widget_.data()) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
      Report(WM_DUI_EDITSETFOCUS, 0);
      break;
    case QEvent::FocusOut:
      Report(WM_DUI_EDITKILLFOCUS, 0);
      break;
    case QEvent::KeyPress:
      if (IsDialogTab(event)) {
        event->ignore();  // on to the window, unseen by the edit
        return true;
      }
      // A dialog Tab never gets this far, so the focus can still leave an edit that is at its
      // limit.
      if (!RefusesKey(event)) break;
      Report(WM_DUI_EDITCHANGE, DUI_EDIT_LIMIT);
      return true;
    default:
      break;
  }
  return false;
}

bool EditBinding::RefusesKey(QEvent*) const { return false; }

bool EditBinding::IsDialogTab(QEvent* event) {
  // The cast holds only for key events, so call this for those alone. Shift is left out of the
  // mask below, so Shift+Tab still counts.
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  return tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void EditBinding::Report(UINT message, LPARAM lParam) const {
  if (notify_) notify_(message, lParam);
}

}  // namespace plat::skin
