/*
 * Owns a list's rows, makes them from a template and places them by the scroll offset. Link turns
 * the names from SetNames into a template id and a link from the scroll bar, for which the list
 * must already belong to a form. Hover and highlight are row indexes, -1 for none; inserting and
 * deleting correct them, and MarkRows copies them onto the rows. A new offset reaches the rows'
 * rectangles only in Arrange, so a layout has to follow SetOffset.
 */
#include "ListControl.h"

#include <QPainter>
#include <algorithm>

#include "Form.h"
#include "ScrollBarControl.h"

namespace plat::skin {

ListControl::~ListControl() = default;

// A copy starts without rows, scroll bar name, highlight, hover or offset.
ListControl::ListControl(const ListControl& other)
    : Control(other),
      templateName_(other.templateName_),
      templateId_(other.templateId_),
      rowHeight_(other.rowHeight_),
      rowWidth_(other.rowWidth_),
      hoverColor_(other.hoverColor_),
      highlightColor_(other.highlightColor_) {}

std::unique_ptr<Control> ListControl::CloneSelf() const { return std::unique_ptr<Control>(new ListControl(*this)); }

void ListControl::SetNames(std::wstring templateName, std::wstring scrollBarName) {
  templateName_ = std::move(templateName);
  scrollBarName_ = std::move(scrollBarName);
}

void ListControl::Link() {
  Form* form = OwnerForm();
  if (!form) return;
  if (!templateName_.empty()) {
    SetTemplate(static_cast<Control*>(form->FindControl(DUI_RES_CONTROL, templateName_, DUI_FIND_DEEP)));
  }
  auto* bar = dynamic_cast<ScrollBarControl*>(form->FindControl(DUI_RES_CONTROL, scrollBarName_, DUI_FIND_DEEP));
  if (bar) bar->SetList(Id());
}

void ListControl::SetTemplate(const Control* element) { templateId_ = element ? element->Id() : 0; }

void ListControl::SetRowHeight(int height) { rowHeight_ = std::max(1, height); }

void ListControl::SetRowColors(const QColor& hover, const QColor& highlight) {
  hoverColor_ = hover;
  highlightColor_ = highlight;
}

void ListControl::Clear() {
  for (const auto& row : rows_) row->Unbind();
  rows_.clear();
  highlight_ = hover_ = -1;
  offset_ = 0;
}

std::unique_ptr<Control> ListControl::MakeRow(const std::wstring& text) const {
  // Looked up for each row, so when the template is gone the list falls back to plain text rows.
  const Control* model = OwnerForm() && templateId_ ? OwnerForm()->ById(templateId_) : nullptr;
  std::unique_ptr<Control> row = model ? model->Clone() : std::make_unique<Control>(ControlKind::Container);
  ControlProps& p = row->Props();
  if (!model) {
    p.style = Props().style;
    // The list draws its own background and border; a plain row takes over only the rest of the
    // style.
    p.style.background = p.style.border = QColor();
  }
  p.layout.design = QRect(0, 0, model ? p.layout.design.width() : rowWidth_, rowHeight_);
  // The template itself may be hidden in the form; its rows must show.
  p.visible = true;
  row->SetText(text);
  return row;
}

int ListControl::InsertRow(int index, const std::wstring& text) {
  // Any index out of range, such as -1, appends.
  if (index < 0 || index > Count()) index = Count();
  rows_.insert(rows_.begin() + index, MakeRow(text));
  if (Form* form = OwnerForm()) rows_[index]->Bind(form, this);
  // Keeps the highlight on the same row: with row 2 highlighted, inserting at 1 makes it 3,
  // inserting at 3 leaves it.
  if (highlight_ >= index) ++highlight_;
  hover_ = -1;
  MarkRows();
  return index;
}

void ListControl::DeleteRow(int index) {
  if (!Row(index)) return;
  rows_[index]->Unbind();
  rows_.erase(rows_.begin() + index);
  if (highlight_ == index) highlight_ = -1;
  // With row 3 highlighted, deleting row 1 makes it 2. A highlight just set to -1 is never above
  // index.
  if (highlight_ > index) --highlight_;
  hover_ = -1;
  // Fewer rows lower MaxOffset, so the offset is clamped again.
  SetOffset(offset_);
  MarkRows();
}

Control* ListControl::Row(int index) const { return index >= 0 && index < Count() ? rows_[index].get() : nullptr; }

int ListControl::IndexOf(const Control* row) const {
  for (int i = 0; i < Count(); ++i) {
    if (rows_[i].get() == row) return i;
  }
  return -1;
}

bool ListControl::SetHighlight(int index) {
  if (!Row(index)) index = -1;
  const bool changed = index != highlight_;
  highlight_ = index;
  MarkRows();
  return changed;
}

bool ListControl::SetHover(int index) {
  if (!Row(index)) index = -1;
  const bool changed = index != hover_;
  hover_ = index;
  MarkRows();
  return changed;
}

void ListControl::MarkRows() {
  for (int i = 0; i < Count(); ++i) {
    rows_[i]->SetHot(i == hover_);
    rows_[i]->Props().checked = i == highlight_;
  }
}

// Ten rows of 24 in a list 100 high give 140; three rows fit and give 0.
int ListControl::MaxOffset() const { return std::max(0, Count() * rowHeight_ - Rect().height()); }

void ListControl::SetOffset(int offset) { offset_ = std::clamp(offset, 0, MaxOffset()); }

void ListControl::ForEachPart(const std::function<void(Control&)>& visit) const {
  Control::ForEachPart(visit);
  for (const auto& row : rows_) visit(*row);
}

void ListControl::Arrange() {
  Control::Arrange();
  const int width = rowWidth_ > 0 ? rowWidth_ : Rect().width();
  SetOffset(offset_);
  for (int i = 0; i < Count(); ++i) {
    // At offset 30 and row height 24, row 2 starts 18 below the list's top and row 0 starts 30
    // above it.
    rows_[i]->SetCurrentRect(QRect(Rect().left(), Rect().top() + i * rowHeight_ - offset_, width, rowHeight_));
    rows_[i]->Arrange();
  }
}

void ListControl::Paint(QPainter& painter) const {
  Control::Paint(painter);
  PaintRowColor(painter, hover_, hoverColor_);
  // Drawn after the hover colour, so it lies on top when both fall on one row.
  PaintRowColor(painter, highlight_, highlightColor_);
}

void ListControl::PaintRowColor(QPainter& painter, int index, const QColor& color) const {
  const Control* row = Row(index);
  if (!row || !color.isValid()) return;
  // A row scrolled partly out of the list is coloured only inside it.
  painter.fillRect(row->Rect().intersected(Rect()), color);
}

}  // namespace plat::skin
