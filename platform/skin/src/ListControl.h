#pragma once

#include <QColor>
#include <memory>
#include <string>
#include <vector>

#include "Control.h"

namespace plat::skin {

// A list: rows made from a template element (a plain text row without one), stacked at
// the row height from the list's top, scrolled by an offset and clipped to the list. The
// hovered row is hot and the highlighted row checked, so a template's pictures of those
// looks show them; the row colours are drawn under the rows.
class ListControl final : public Control {
 public:
  using Control::Control;
  ~ListControl() override;

  // What the form file names: the template and the scroll bar, found once the form exists.
  void SetNames(std::wstring templateName, std::wstring scrollBarName);
  void Link();
  void SetTemplate(const Control* element);
  void SetRowHeight(int height);
  void SetRowWidth(int width) { rowWidth_ = width; }
  void SetRowColors(const QColor& hover, const QColor& highlight);

  void Clear();
  int InsertRow(int index, const std::wstring& text);
  void DeleteRow(int index);
  int Count() const { return static_cast<int>(rows_.size()); }
  Control* Row(int index) const;
  int IndexOf(const Control* row) const;

  int Highlight() const { return highlight_; }
  bool SetHighlight(int index);  // true when it changed; out of range: none
  int Hover() const { return hover_; }
  bool SetHover(int index);

  int Offset() const { return offset_; }
  int MaxOffset() const;
  void SetOffset(int offset);  // clamped to 0..MaxOffset()
  int RowHeight() const { return rowHeight_; }

  void ForEachPart(const std::function<void(Control&)>& visit) const override;
  void Arrange() override;

 protected:
  ListControl(const ListControl& other);
  std::unique_ptr<Control> CloneSelf() const override;
  void Paint(QPainter& painter) const override;
  bool ClipsParts() const override { return true; }

 private:
  std::unique_ptr<Control> MakeRow(const std::wstring& text) const;
  void MarkRows();
  void PaintRowColor(QPainter& painter, int index, const QColor& color) const;

  std::wstring templateName_;
  std::wstring scrollBarName_;
  int templateId_ = 0;
  int rowHeight_ = 24;
  int rowWidth_ = 0;
  QColor hoverColor_;
  QColor highlightColor_;
  int highlight_ = -1;
  int hover_ = -1;
  int offset_ = 0;
  std::vector<std::unique_ptr<Control>> rows_;
};

}  // namespace plat::skin
