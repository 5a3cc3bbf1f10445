/*
 * Ties an element tree to the surface it is drawn on and the window it reports to. Attach makes
 * the widgets and then calls Relayout, which carries the surface's size through the tree and on to
 * the widgets. Until then layouts use the design size, and repaints and notifications have no
 * effect.
 */
#include "Form.h"

#include <QWidget>

#include "Control.h"
#include "FormControls.h"
#include "plat/msg/Messaging.h"

namespace plat::skin {
namespace {

void SyncWidgets(Control& control) {
  control.SyncWidget();
  control.ForEachPart(SyncWidgets);
}

void RealizeWidgets(Control& control, QWidget* surface) {
  control.Realize(surface);
  control.ForEachPart([surface](Control& part) { RealizeWidgets(part, surface); });
}

}  // namespace

Form::Form(std::wstring name, std::unique_ptr<Control> root)
    : name_(std::move(name)), controls_(std::make_unique<FormControls>(*this)), root_(std::move(root)) {
  root_->Bind(this, nullptr);
}

// Members are destroyed in reverse order, so the tree goes before the maps and its elements can
// still unregister.
Form::~Form() = default;

ISkinObjResBase* Form::FindControl(int kind, const std::wstring& name, int depth) {
  return root_->FindControl(kind, name, depth);
}

CtrlBase* Form::CtrlHandle() { return root_->CtrlHandle(); }

QSize Form::DesignSize() const { return root_->Props().layout.design.size(); }

int Form::Register(Control* control) {
  // Numbers start at 1 and are not reused, so 0 or the number of a dropped element finds nothing.
  elements_[++nextId_] = control;
  return nextId_;
}

void Form::Unregister(int id) { elements_.erase(id); }

Control* Form::ById(int id) const {
  auto it = elements_.find(id);
  return it != elements_.end() ? it->second : nullptr;
}

CtrlBase* Form::HandleOf(int id) {
  std::unique_ptr<CtrlBase>& handle = handles_[id];
  if (!handle) handle.reset(new CtrlBase{id, controls_.get()});
  return handle.get();
}

void Form::Attach(QWidget* surface, HWND window) {
  surface_ = surface;
  window_ = window;
  RealizeWidgets(*root_, surface);
  Relayout();
}

void Form::Relayout() {
  const QSize size = surface_ ? surface_->size() : DesignSize();
  root_->SetCurrentRect(QRect(QPoint(0, 0), size));
  root_->Arrange();
  // Comes after Arrange because the widgets take over the rectangles computed there.
  SyncWidgets(*root_);
  if (surface_) surface_->update();
}

void Form::Repaint(const QRect& rect) {
  if (surface_) surface_->update(rect);
}

LRESULT Form::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  return window_ ? SendMessage(window_, message, wParam, lParam) : 0;
}

}  // namespace plat::skin
