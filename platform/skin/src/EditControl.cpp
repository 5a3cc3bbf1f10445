/*
 * Keeps an edit's text and options in the element and mirrors them into a real widget, which
 * exists only after Realize. The setters store the value first and forward it only if there is a
 * binding, so an edit can be filled in before its form is attached. Messages from the binding pass
 * through Report to the owning form, which sends them to its window.
 */
#include "EditControl.h"

#include "Form.h"
#include "Painting.h"

namespace plat::skin {
namespace {

// The widget sits inside the border, with a little room at the sides.
constexpr QMargins kWidgetInset(3, 1, 3, 1);

}  // namespace

EditControl::~EditControl() = default;

// The copy takes the options but not the binding, so a clone has no widget until its own Realize.
std::unique_ptr<Control> EditControl::CloneSelf() const { return std::unique_ptr<Control>(new EditControl(*this)); }

void EditControl::Realize(QWidget* surface) {
  binding_ = EditBinding::Make(surface, options_, Props().style,
                               [this](UINT message, LPARAM lParam) { Report(message, lParam); });
  binding_->SetText(Props().text);
}

void EditControl::Report(UINT message, LPARAM lParam) {
  Form* form = OwnerForm();
  if (form) form->Notify(message, reinterpret_cast<WPARAM>(CtrlHandle()), lParam);
}

void EditControl::SyncWidget() {
  QWidget* widget = Widget();
  if (!widget) return;
  // A rectangle of 100 by 20 at 0,0 gives a widget of 94 by 18 at 3,1.
  widget->setGeometry(Rect() - kWidgetInset);
  widget->setEnabled(Props().enabled);
  widget->setVisible(Shown() && !Rect().isEmpty());
}

// The widget's text wins once there is one, because Report passes changes on without storing them
// in Props().
std::wstring EditControl::Text() const { return binding_ ? binding_->Text() : Props().text; }

void EditControl::SetText(const std::wstring& text) {
  Props().text = text;
  if (binding_) binding_->SetText(text);
}

void EditControl::SetTip(const std::wstring& tip) {
  options_.tip = tip;
  if (binding_) binding_->SetTip(tip);
}

void EditControl::SetMenuText(int index, const std::wstring& text) {
  if (index < 0 || index >= kEditActions) return;
  options_.menuTexts[static_cast<std::size_t>(index)] = text;
  if (binding_) binding_->SetMenuTexts(options_.menuTexts);
}

void EditControl::Focus(bool byTab) {
  if (QWidget* widget = Widget()) widget->setFocus(byTab ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

bool EditControl::HasFocus() const { return Widget() && Widget()->hasFocus(); }

void EditControl::Paint(QPainter& painter) const {
  PaintBackground(painter, Rect(), Props().style);
  PaintPicture(painter, Rect(), Props().images.Pick(State(), false), Props().style);
  PaintBorder(painter, Rect(), Props().style);
}

}  // namespace plat::skin
