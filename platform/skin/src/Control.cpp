/*
 * Keeps the tree of elements and runs what passes through it: numbering, layout, drawing, hit
 * testing and name search. Bind gives an element its number before its parts get theirs, and
 * Arrange works downwards from a rectangle set beforehand. Drawing and hit testing both use those
 * rectangles and visit the parts in the same order, so what is drawn on top is also what is hit.
 */
#include "Control.h"

#include <QPainter>

#include "Form.h"
#include "Painting.h"

namespace plat::skin {

Control::Control(ControlKind kind) : kind_(kind) {}

Control::~Control() = default;

// Takes over only the kind and properties; form, parent, number, rectangle, mouse state and
// children start empty, so a copy never answers with the original's handle.
Control::Control(const Control& other) : kind_(other.kind_), props_(other.props_) {}

std::unique_ptr<Control> Control::CloneSelf() const { return std::unique_ptr<Control>(new Control(*this)); }

std::unique_ptr<Control> Control::Clone() const {
  std::unique_ptr<Control> copy = CloneSelf();
  for (const auto& child : children_) copy->children_.push_back(child->Clone());
  // Each child's own Clone leaves its parent_ null, so the link is set here.
  for (const auto& child : copy->children_) child->parent_ = copy.get();
  return copy;
}

ISkinObjResBase* Control::FindControl(int kind, const std::wstring& name, int depth) {
  if (kind != DUI_RES_CONTROL || name.empty()) return nullptr;
  for (const auto& child : children_) {
    if (child->props_.name == name) return child.get();
    // Depth 1 reaches children and grandchildren: the inner call gets 0 and goes no deeper.
    if (depth <= 0) continue;
    if (ISkinObjResBase* found = child->FindControl(kind, name, depth - 1)) return found;
  }
  return nullptr;
}

CtrlBase* Control::CtrlHandle() { return form_ && id_ ? form_->HandleOf(id_) : nullptr; }

Control* Control::AddChild(std::unique_ptr<Control> child) {
  Control* added = child.get();
  children_.push_back(std::move(child));
  added->parent_ = this;
  if (form_) added->Bind(form_, this);
  return added;
}

void Control::ForEachPart(const std::function<void(Control&)>& visit) const {
  for (const auto& child : children_) visit(*child);
}

void Control::Bind(Form* form, Control* parent) {
  form_ = form;
  parent_ = parent;
  id_ = form->Register(this);
  if (QWidget* surface = form->Surface()) Realize(surface);
  ForEachPart([this](Control& part) { part.Bind(form_, this); });
}

void Control::Unbind() {
  ForEachPart([](Control& part) { part.Unbind(); });
  if (form_ && id_) form_->Unregister(id_);
  // With number 0, CtrlHandle gives nullptr and a second Unbind skips Unregister.
  id_ = 0;
}

bool Control::Shown() const { return props_.visible && (!parent_ || parent_->Shown()); }

bool Control::Enabled() const { return props_.enabled && (!parent_ || parent_->Enabled()); }

void Control::Arrange() {
  const QSize design = props_.layout.design.size();
  for (const auto& child : children_) {
    // The child's rectangle must be set before its Arrange, which places the next level inside it.
    child->rect_ = child->props_.layout.Resolve(rect_, design);
    child->Arrange();
  }
}

DuiState Control::State() const {
  if (!Enabled()) return DuiState::Disabled;
  if (pressed_ && hot_) return DuiState::Pressed;
  return hot_ ? DuiState::Hot : DuiState::Normal;
}

void Control::Realize(QWidget*) {}

void Control::PaintTree(QPainter& painter) const {
  if (!props_.visible) return;
  Paint(painter);
  painter.save();
  // Set after Paint and undone by restore, the clip limits the parts only.
  if (ClipsParts()) painter.setClipRect(rect_, Qt::IntersectClip);
  ForEachPart([&painter](Control& part) { part.PaintTree(painter); });
  painter.restore();
}

Control* Control::HitTest(const QPoint& point) {
  if (!props_.visible || !rect_.contains(point)) return nullptr;
  Control* hit = nullptr;
  ForEachPart([&](Control& part) {
    // The last hit wins, since later parts are painted over earlier ones.
    if (Control* inner = part.HitTest(point)) hit = inner;
  });
  return hit ? hit : this;
}

void Control::Paint(QPainter& painter) const {
  PaintBackground(painter, rect_, props_.style);
  const QImage& image = props_.images.Pick(State(), props_.checked);
  const QRect textRect = PaintPicture(painter, rect_, image, props_.style);
  PaintText(painter, textRect, props_.text, props_.style, State(), false);
  PaintBorder(painter, rect_, props_.style);
}

}  // namespace plat::skin
