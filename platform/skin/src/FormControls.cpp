/*
 * Carries out operations on the element a caller has selected by number. The number is looked up
 * in the form at the moment of use, so one whose element is gone finds nothing, and getters then
 * return a neutral value such as an empty text, false or -1. Operations meant for one type of
 * control go through SelectedAs and leave other elements alone. Changes that can affect placement
 * or widgets end in Form::Relayout, while changes of look only repaint a rectangle.
 */
#include "FormControls.h"

#include "CheckControl.h"
#include "EditControl.h"
#include "Form.h"
#include "Painting.h"
#include "ListControl.h"
#include "PlaceholderControl.h"
#include "ProgressControl.h"
#include "ScrollBarControl.h"
#include "SkinImage.h"

namespace plat::skin {
namespace {

// The right and bottom edges lie just past the last pixel, unlike QRect::right(): x 10 with width
// 100 gives right 110, where QRect::right() would say 109.
DuiRect ToDuiRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect ToQRect(const DuiRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

constexpr DuiState kStates[] = {DuiState::Normal, DuiState::Hot, DuiState::Pressed, DuiState::Disabled};

}  // namespace

Control* FormControls::Selected() const { return form_.ById(selected_); }

Control* FormControls::OwnElement(ISkinObjResBase* object) const {
  auto* control = dynamic_cast<Control*>(object);
  // The owner is compared as well as the type, so an element of another form is refused.
  return control && control->OwnerForm() == &form_ ? control : nullptr;
}

void FormControls::Repaint(Control* control) { form_.Repaint(control->Rect()); }

std::wstring FormControls::GetText() {
  Control* c = Selected();
  return c ? c->Text() : std::wstring();
}

void FormControls::SetText(const std::wstring& text, DuiBool redraw) {
  Control* c = Selected();
  if (!c) return;
  c->SetText(text);
  if (redraw) Repaint(c);
}

ISkinObjResBase* FormControls::Element() { return Selected(); }

CtrlBase* FormControls::ParentHandle() {
  Control* c = Selected();
  // The form's root has no parent and gives nullptr.
  return c && c->Parent() ? c->Parent()->CtrlHandle() : nullptr;
}

void FormControls::SetVisible(DuiBool visible) {
  if (Control* c = Selected()) c->Props().visible = visible != 0;
  // A repaint would not be enough: Relayout also runs SyncWidget, which is what shows or hides an
  // edit's real widget.
  form_.Relayout();
}

DuiBool FormControls::IsVisible() {
  Control* c = Selected();
  // Tells the element's own flag, so it can be true for an element inside a hidden parent.
  return ToDuiBool(c && c->Props().visible);
}

void FormControls::SetEnabled(DuiBool enabled) {
  if (Control* c = Selected()) c->Props().enabled = enabled != 0;
  // The relayout passes the new state on to real widgets, as in SetVisible.
  form_.Relayout();
}

DuiBool FormControls::IsEnabled() {
  Control* c = Selected();
  return ToDuiBool(c && c->Props().enabled);
}

DuiRect FormControls::GetRect() {
  Control* c = Selected();
  return c ? ToDuiRect(c->Rect()) : DuiRect();
}

// Takes a rectangle in the same coordinates that GetRect returns. The root, whose rectangle comes
// from the surface, and the direct parts of a list are left as they are.
void FormControls::SetRect(const DuiRect& rect) {
  Control* c = Selected();
  Control* parent = c ? c->Parent() : nullptr;
  if (!parent || dynamic_cast<ListControl*>(parent)) return;
  Layout& layout = c->Props().layout;
  // Relayout computes rectangles anew from the design, so the wanted place is first turned back
  // into a design rectangle for the parent's current size. Writing it straight into the element
  // would be lost at the next layout.
  layout.design = layout.Unresolve(ToQRect(rect), parent->Rect(), parent->Props().layout.design.size());
  form_.Relayout();
}

DuiRect FormControls::GetLayout() {
  Control* c = Selected();
  return c ? ToDuiRect(c->Props().layout.design) : DuiRect();
}

// Takes design coordinates and stores them unchanged; where the element ends up depends on its
// anchors and the parent's size. The root is left out because its design rectangle is the form's
// DesignSize.
void FormControls::SetLayout(const DuiRect& layout) {
  Control* c = Selected();
  if (!c || !c->Parent()) return;
  c->Props().layout.design = ToQRect(layout);
  form_.Relayout();
}

int FormControls::TextHeight() {
  Control* c = Selected();
  if (!c) return 0;
  const ControlProps& p = c->Props();
  // Measured in the area the text has now, so the result depends on the current rectangle and on
  // the picture of the current state.
  return TextHeightIn(TextArea(c->Rect(), p.images.Pick(c->State(), false), p.style), c->Text(), p.style);
}

// The flags make no difference: the whole form is laid out.
void FormControls::RefreshPlacement(int) { form_.Relayout(); }

DuiBool FormControls::Redraw() {
  Control* c = Selected();
  if (c) Repaint(c);
  return ToDuiBool(c != nullptr);
}

std::wstring FormControls::GetEditText() { return GetText(); }

void FormControls::SetEditText(const std::wstring& text) { SetText(text, DUI_TRUE); }

void FormControls::SetupEdit(int) {}

void FormControls::SetFocus() {
  if (auto* edit = SelectedAs<EditControl>()) edit->Focus();
}

DuiBool FormControls::HasFocus() {
  auto* edit = SelectedAs<EditControl>();
  return ToDuiBool(edit && edit->HasFocus());
}

void FormControls::SetTooltip(const std::wstring& text) {
  if (Control* c = Selected()) c->Props().tooltip = text;
}

void FormControls::SetEditTip(const std::wstring& text) {
  if (auto* edit = SelectedAs<EditControl>()) edit->SetTip(text);
}

void FormControls::SetEditMenuText(int index, const std::wstring& text) {
  if (auto* edit = SelectedAs<EditControl>()) edit->SetMenuText(index, text);
}

DuiBool FormControls::GetCheck() {
  auto* check = SelectedAs<CheckControl>();
  return ToDuiBool(check && check->Props().checked);
}

void FormControls::SetCheck(DuiBool checked) {
  auto* check = SelectedAs<CheckControl>();
  if (!check) return;
  check->Props().checked = checked != 0;
  Repaint(check);
}

void FormControls::SelectRadio() {
  auto* radio = SelectedAs<CheckControl>();
  // CheckControl serves check boxes too, so the type alone does not prove that this is a radio
  // button.
  if (!radio || radio->Kind() != ControlKind::Radio) return;
  radio->SelectRadio();
  // Repaints the whole form rather than one rectangle, which also covers other radio buttons whose
  // mark changes.
  form_.Repaint(form_.Root().Rect());
}

DuiBool FormControls::IsRadioSelected() {
  auto* radio = SelectedAs<CheckControl>();
  return ToDuiBool(radio && radio->Kind() == ControlKind::Radio && radio->Props().checked);
}

void FormControls::SetPlaceholderWindow(HWND window) {
  if (auto* placeholder = SelectedAs<PlaceholderControl>()) placeholder->SetWindow(window);
}

void FormControls::SetPicture(ISkinObjResBase* image) {
  Control* c = Selected();
  if (!c) return;
  const QImage picture = ImageOf(image);
  // Replaces the four pictures of the unchecked look only; those for the checked look are set
  // through SetStateImage.
  for (DuiState state : kStates) c->Props().images.Set(state, false, picture);
  Repaint(c);
}

void FormControls::SetProgress(int percent) {
  auto* progress = SelectedAs<ProgressControl>();
  if (!progress) return;
  progress->SetValue(percent);
  Repaint(progress);
}

void FormControls::SetStateImage(DuiState state, ISkinObjResBase* image, DuiBool checked) {
  Control* c = Selected();
  if (!c) return;
  c->Props().images.Set(state, checked != 0, ImageOf(image));
  Repaint(c);
}

// The parent owns the copy and the caller gets a plain pointer to it. The selection stays on the
// original. The root and direct parts of a list are not cloned and give nullptr.
ISkinObjResBase* FormControls::Clone(const std::wstring& name) {
  Control* c = Selected();
  Control* parent = c ? c->Parent() : nullptr;
  if (!parent || dynamic_cast<ListControl*>(parent)) return nullptr;
  std::unique_ptr<Control> copy = c->Clone();
  // Named before it joins the tree, so it does not appear there under the original's name.
  copy->Props().name = name;
  Control* added = parent->AddChild(std::move(copy));
  form_.Relayout();
  return added;
}

void FormControls::ListClear() {
  if (auto* list = SelectedAs<ListControl>()) list->Clear();
  form_.Relayout();
}

void FormControls::ListSetTemplate(ISkinObjResBase* element) {
  // An object that is not an element of this form reaches the list as nullptr.
  if (auto* list = SelectedAs<ListControl>()) list->SetTemplate(OwnElement(element));
}

void FormControls::ListSetRowHeight(int height) {
  if (auto* list = SelectedAs<ListControl>()) list->SetRowHeight(height);
  form_.Relayout();
}

void FormControls::ListSetRowWidth(int width) {
  if (auto* list = SelectedAs<ListControl>()) list->SetRowWidth(width);
  form_.Relayout();
}

int FormControls::ListInsertRow(int index, const std::wstring& text) {
  auto* list = SelectedAs<ListControl>();
  if (!list) return -1;
  const int inserted = list->InsertRow(index, text);
  form_.Relayout();
  return inserted;
}

void FormControls::ListDeleteRow(int index) {
  if (auto* list = SelectedAs<ListControl>()) list->DeleteRow(index);
  form_.Relayout();
}

int FormControls::ListCount() {
  auto* list = SelectedAs<ListControl>();
  return list ? list->Count() : 0;
}

ISkinObjResBase* FormControls::ListRow(int index) {
  auto* list = SelectedAs<ListControl>();
  return list ? list->Row(index) : nullptr;
}

int FormControls::ListHighlight() {
  auto* list = SelectedAs<ListControl>();
  return list ? list->Highlight() : -1;
}

void FormControls::ListSetHighlight(int index) {
  auto* list = SelectedAs<ListControl>();
  if (!list) return;
  list->SetHighlight(index);
  Repaint(list);
}

void FormControls::ListAttachScrollBar(ISkinObjResBase* scrollBar) {
  auto* list = SelectedAs<ListControl>();
  auto* bar = dynamic_cast<ScrollBarControl*>(OwnElement(scrollBar));
  if (!list || !bar) return;
  // The bar gets the list's number rather than a pointer; a number can be looked up again and
  // finds nothing once the list is gone.
  bar->SetList(list->Id());
  Repaint(bar);
}

}  // namespace plat::skin
