#pragma once

#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "plat/skin/IDUIMenu.h"
#include "plat/skin/ISkinObjResBase.h"



namespace plat::skin {

// How the skin's menus look: a font and a Qt style sheet made from the theme.
struct MenuLook {
  QFont font;
  QString styleSheet;
};

// A menu of the skin: items with ids, texts, separators and sub-menus, popped up as a
// QMenu built afresh each time from the items' current state.
class Menu final : public ISkinObjResBase, public IDUIMenu {
 public:
  struct Item {
    int id = 0;
    std::wstring text;
    bool separator = false;
    bool visible = true;
    bool enabled = true;
    std::unique_ptr<Menu> sub;
  };

  Menu(std::wstring name, std::vector<Item> items, const MenuLook& look);
  virtual ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  std::wstring Name() const override { return name_; }
  ISkinObjResBase* FindControl(int, const std::wstring&, int) override { return nullptr; }
  CtrlBase* CtrlHandle() override { return nullptr; }
  IDUIMenu* AsMenu() override { return this; }

  DuiBool IsShowing() override;
  void ShowItem(int id, DuiBool show) override;
  void EnableItem(int id, DuiBool enable) override;
  void SetItemText(int id, const std::wstring& text) override;
  IDUIMenu* SubMenu(int id) override;
  DuiBool Popup(HWND owner, int x, int y) override;
  void Close() override;

 private:
  Item* FindItem(int id);
  void Fill(QMenu& menu, HWND owner) const;

  std::wstring name_;
  std::vector<Item> items_;
  const MenuLook& look_;
  QPointer<QMenu> shown_;
};

}  // namespace plat::skin
