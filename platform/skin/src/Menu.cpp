/*
 * Turns a tree of stored items into a live QMenu and reports the chosen item to the owner window
 * by message. ShowItem, EnableItem and SetItemText change only the stored items, which Popup
 * copies through Fill, so a menu already open keeps its look. The QMenu has no parent; a QPointer
 * tracks it and clears itself when Qt deletes the menu.
 */
#include "Menu.h"

#include <QMenu>

#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace plat::skin {

Menu::Menu(std::wstring name, std::vector<Item> items, const MenuLook& look)
    : name_(std::move(name)), items_(std::move(items)), look_(look) {}

Menu::~Menu() { delete shown_.data(); }

Menu::Item* Menu::FindItem(int id) {
  for (Item& item : items_) {
    // An item is tested before its sub-menu, so with duplicate ids the first in depth-first order
    // wins.
    if (!item.separator && item.id == id) return &item;
    Item* inner = item.sub ? item.sub->FindItem(id) : nullptr;
    if (inner) return inner;
  }
  return nullptr;
}

// Qt deletes a closed menu later, from the event loop, so a set pointer alone doesn't prove the
// menu is on screen.
DuiBool Menu::IsShowing() { return ToDuiBool(shown_ && shown_->isVisible()); }

void Menu::ShowItem(int id, DuiBool show) {
  if (Item* item = FindItem(id)) item->visible = show != 0;
}

void Menu::EnableItem(int id, DuiBool enable) {
  if (Item* item = FindItem(id)) item->enabled = enable != 0;
}

void Menu::SetItemText(int id, const std::wstring& text) {
  if (Item* item = FindItem(id)) item->text = text;
}

IDUIMenu* Menu::SubMenu(int id) {
  Item* item = FindItem(id);
  return item ? item->sub.get() : nullptr;
}

void Menu::Fill(QMenu& menu, HWND owner) const {
  for (const Item& item : items_) {
    if (!item.visible) continue;
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    const QString text = QString::fromStdWString(item.text);
    if (item.sub) {
      QMenu* sub = menu.addMenu(text);
      sub->setEnabled(item.enabled);
      item.sub->Fill(*sub, owner);
      continue;
    }
    QAction* action = menu.addAction(text);
    action->setEnabled(item.enabled);
    action->setData(item.id);
    const int id = item.id;
    // The handler holds copies of owner and id, so it doesn't depend on this Menu's items when it
    // fires.
    QObject::connect(action, &QAction::triggered, [owner, id] { SendMessage(owner, WM_DUI_MENUCOMMAND, id, 0); });
  }
}

DuiBool Menu::Popup(HWND owner, int x, int y) {
  if (!IsWindow(owner)) return DUI_FALSE;
  Close();
  auto menu = std::make_unique<QMenu>();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(look_.font);
  menu->setStyleSheet(look_.styleSheet);
  Fill(*menu, owner);
  // Here the unique_ptr still deletes the menu; after release() below, WA_DeleteOnClose takes over
  // that job.
  if (menu->actions().isEmpty()) return DUI_FALSE;
  SendMessage(owner, WM_DUI_NOTIFY, 0, 0);
  shown_ = menu.release();
  shown_->popup(QPoint(x, y));
  return DUI_TRUE;
}

void Menu::Close() {
  if (shown_) shown_->close();
}

}  // namespace plat::skin
