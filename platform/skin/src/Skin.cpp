/*
 * Opens a skin and hands out its forms, menus and images by name. Open loads the catalog and the
 * theme, then prepares the menu look and the form loader. After that a name goes through
 * State::PathOf to a file in the skin's folder. Menus and images are loaded at the first request
 * and kept, while each AttachForm loads a new Form into a new FormView.
 */
#include "plat/skin/Skin.h"

#include <QPointer>
#include <algorithm>
#include <map>

#include "Catalog.h"
#include "Form.h"
#include "FormLoader.h"
#include "FormView.h"
#include "ImageStore.h"
#include "Menu.h"
#include "MenuLoader.h"
#include "SkinImage.h"
#include "SkinPaths.h"
#include "Theme.h"
#include "XmlFile.h"
#include "plat/ui/Window.h"

namespace plat::skin {
namespace {

// "skins/a.dui" gives "skins", "a.dui" gives "." and "/a.dui" gives "/".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

QString MenuSheet(const Theme& theme) {
  QString sheet;
  auto rule = [&](const char* selector, const char* property, const char* colour) {
    const QColor c = theme.Color(colour);
    // An invalid colour adds no rule, which leaves that property to Qt's own look. HexArgb keeps
    // the alpha.
    if (c.isValid()) sheet += QString("%1 { %2: %3; }\n").arg(selector, property, c.name(QColor::HexArgb));
  };
  rule("QMenu", "background-color", "menuBackground");
  if (const QColor border = theme.Color("menuBorder"); border.isValid()) {
    sheet += QString("QMenu { border: 1px solid %1; }\n").arg(border.name(QColor::HexArgb));
  }
  rule("QMenu", "color", "text");
  rule("QMenu::item:selected", "background-color", "menuHighlight");
  rule("QMenu::item:selected", "color", "menuHighlightText");
  // Comes after the selected rule: of two equally specific rules the later one wins, so a disabled
  // item keeps its colour while highlighted.
  rule("QMenu::item:disabled", "color", "disabled");
  return sheet;
}

}  // namespace

// Held by pointer, so its members stay at one address when Open hands it to the Skin. Each Menu
// keeps a reference to look, which is therefore declared before menus and destroyed after them.
struct Skin::State {
  std::string folder;
  Theme theme;
  Catalog catalog;
  ImageStore images;
  MenuLook look;
  std::unique_ptr<FormLoader> loader;
  std::map<std::wstring, std::unique_ptr<Menu>> menus;
  std::map<std::wstring, std::unique_ptr<SkinImage>> namedImages;
  std::vector<QPointer<FormView>> views;

  std::optional<std::string> PathOf(Catalog::Entry kind, const std::wstring& name) const {
    const std::string file = catalog.File(kind, name);
    return file.empty() ? std::nullopt : ResolveInFolder(folder, file);
  }
  Menu* FindMenu(const std::wstring& name);
  SkinImage* FindImage(const std::wstring& name);
  ISkinObjResBase* FindElement(const std::wstring& name);
};

Menu* Skin::State::FindMenu(const std::wstring& name) {
  // A new name gets an empty slot. A loaded menu is returned as it stands, with the changes made
  // to its items; a failed load leaves the slot null and is tried again at the next request.
  std::unique_ptr<Menu>& menu = menus[name];
  const std::optional<std::string> path = menu ? std::nullopt : PathOf(Catalog::Entry::Menu, name);
  if (path) menu = LoadMenu(name, *path, theme, look, nullptr);
  return menu.get();
}

SkinImage* Skin::State::FindImage(const std::wstring& name) {
  std::unique_ptr<SkinImage>& image = namedImages[name];
  const std::optional<std::string> path = image ? std::nullopt : PathOf(Catalog::Entry::Image, name);
  // A null picture makes no resource, so the caller gets nullptr rather than an empty image.
  if (path && !images.Get(*path).isNull()) image = std::make_unique<SkinImage>(name, images.Get(*path));
  return image.get();
}

ISkinObjResBase* Skin::State::FindElement(const std::wstring& name) {
  // Newest form first, so of elements with the same name the one attached last is found. Views
  // already destroyed are skipped.
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    ISkinObjResBase* found = *it ? (*it)->GetForm().FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP) : nullptr;
    if (found) return found;
  }
  return nullptr;
}

Skin::Skin(std::unique_ptr<State> state) : state_(std::move(state)) {}

Skin::~Skin() {
  // The views go first, while the theme, images and loader still exist. A view destroyed earlier
  // reads as null here, and deleting null does nothing.
  for (const QPointer<FormView>& view : state_->views) delete view.data();
}

std::unique_ptr<Skin> Skin::Open(const std::string& skinFile, const std::string& themeFile, std::string* error) {
  auto state = std::make_unique<State>();
  if (!state->catalog.Load(skinFile, error) || !state->theme.Load(themeFile, error)) return nullptr;
  // The order matters: the look needs the loaded theme, and the loader is given the folder.
  state->folder = FolderOf(skinFile);
  state->look = {state->theme.Font("default"), MenuSheet(state->theme)};
  state->loader = std::make_unique<FormLoader>(state->theme, state->images, state->folder);
  return std::unique_ptr<Skin>(new Skin(std::move(state)));
}

IUIFormObj* Skin::AttachForm(const std::wstring& name, HWND window) {
  ui::Window* target = ui::Window::FromHandle(window);
  return target && target->Widget() ? AttachForm(name, window, target->Widget()) : nullptr;
}

IUIFormObj* Skin::AttachForm(const std::wstring& name, HWND window, QWidget* host, std::string* error) {
  const std::optional<std::string> path = state_->PathOf(Catalog::Entry::Form, name);
  if (!path || !host) {
    // A missing host is the reason reported even when the name is unknown too.
    Fail(error, host ? "the skin has no form of that name" : "no widget to attach to");
    return nullptr;
  }
  std::unique_ptr<Form> form = state_->loader->Load(name, *path, error);
  if (!form) return nullptr;
  auto* view = new FormView(host, window, std::move(form));
  // Drops the entries of destroyed views, so the list doesn't grow with each form opened and
  // closed.
  std::erase_if(state_->views, [](const QPointer<FormView>& v) { return v.isNull(); });
  state_->views.emplace_back(view);
  // The Form was handed to the view, so the pointer is good only while the view lives.
  return &view->GetForm();
}

ISkinObjResBase* Skin::GetResource(int kind, const std::wstring& name) {
  if (kind == DUI_RES_IMAGE) return state_->FindImage(name);
  if (kind != DUI_RES_CONTROL) return nullptr;
  // A menu hides a form element of the same name.
  if (Menu* menu = state_->FindMenu(name)) return menu;
  return state_->FindElement(name);
}

const std::string& Skin::Folder() const { return state_->folder; }

std::vector<std::wstring> Skin::FormNames() const { return state_->catalog.Names(Catalog::Entry::Form); }

std::vector<std::wstring> Skin::MenuNames() const { return state_->catalog.Names(Catalog::Entry::Menu); }

std::vector<std::wstring> Skin::ImageNames() const { return state_->catalog.Names(Catalog::Entry::Image); }

std::vector<std::string> Skin::MissingImages() const { return state_->loader->MissingImages(); }

}  // namespace plat::skin
