#pragma once

#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Layout.h"
#include "StateImages.h"
#include "Style.h"
#include "plat/skin/ISkinObjResBase.h"

class QPainter;
class QWidget;

namespace plat::skin {

class Form;

enum class ControlKind { Button, CheckBox, Radio, Link, Static, Picture, Edit, Progress, List, Placeholder, Container, ScrollBar };

// What a form file says about an element; copied when an element is cloned.
struct ControlProps {
  std::wstring name;
  Layout layout;
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  std::wstring text;
  std::wstring tooltip;
  Style style;
  StateImages images;
  std::wstring group;  // radio buttons: the group; empty means the siblings
  bool tabStop = true;  // buttons, links, check boxes, radio buttons, edits: Tab stops here
};

// One element of a form. Statics, pictures, placeholders and containers are plain
// elements; the other kinds derive from it. An element belongs to a tree rooted in its
// form; it gets its number when the tree is bound to the form. GUI thread only.
class Control : public ISkinObjResBase {
 public:
  explicit Control(ControlKind kind);
  virtual ~Control();
  Control& operator=(const Control&) = delete;

  std::wstring Name() const override { return props_.name; }
  ISkinObjResBase* FindControl(int kind, const std::wstring& name, int depth) override;
  CtrlBase* CtrlHandle() override;
  IDUIMenu* AsMenu() override { return nullptr; }

  ControlKind Kind() const { return kind_; }
  int Id() const { return id_; }
  Form* OwnerForm() const { return form_; }
  Control* Parent() const { return parent_; }
  ControlProps& Props() { return props_; }
  const ControlProps& Props() const { return props_; }

  // The element tree. AddChild binds the child to this element's form (numbers, widgets).
  Control* AddChild(std::unique_ptr<Control> child);
  // Every element drawn inside this one: the children, and a list's rows.
  virtual void ForEachPart(const std::function<void(Control&)>& visit) const;
  // A deep copy without number and form.
  std::unique_ptr<Control> Clone() const;

  // Numbers this subtree in the form and makes its widgets when the form has a surface;
  // Unbind takes the numbers back.
  void Bind(Form* form, Control* parent);
  void Unbind();

  // Visible, and every container up to the form visible too; enabled likewise.
  bool Shown() const;
  bool Enabled() const;
  QRect Rect() const { return rect_; }
  void SetCurrentRect(const QRect& rect) { rect_ = rect; }
  // Places the parts inside Rect() (recursively).
  virtual void Arrange();

  DuiState State() const;
  void SetHot(bool hot) { hot_ = hot; }
  void SetPressed(bool pressed) { pressed_ = pressed; }
  bool Hot() const { return hot_; }

  // Drawing: the element itself, then its parts (clipped for lists).
  void PaintTree(QPainter& painter) const;
  // The deepest shown part at the point, or this element, or nullptr.
  Control* HitTest(const QPoint& point);

  // Clicks: Clickable elements send WM_DUI_CLICK; Click() is their effect beforehand.
  virtual bool Clickable() const { return false; }
  virtual bool TakesPress() const { return Clickable(); }
  virtual void Click() {}

  // Widgets of the kind (edits), made on the form's surface and kept on the element.
  virtual void Realize(QWidget* surface);
  virtual void SyncWidget() {}

  virtual std::wstring Text() const { return props_.text; }
  virtual void SetText(const std::wstring& text) { props_.text = text; }

 protected:
  Control(const Control& other);
  virtual std::unique_ptr<Control> CloneSelf() const;
  virtual void Paint(QPainter& painter) const;
  virtual bool ClipsParts() const { return false; }

 private:
  ControlKind kind_;
  ControlProps props_;
  Form* form_ = nullptr;
  Control* parent_ = nullptr;
  int id_ = 0;
  QRect rect_;
  bool hot_ = false;
  bool pressed_ = false;
  std::vector<std::unique_ptr<Control>> children_;
};

}  // namespace plat::skin
