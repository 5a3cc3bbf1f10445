#pragma once

#include <QFontMetrics>
#include <QString>
#include <string>
#include <vector>

#include "plat/ui/DC.h"

namespace plat::ui {

// The text engine of DrawText: prefix processing, line breaking, ellipsis, alignment and
// measuring with one font's metrics. Widths are integer advances, as the client measures.
class TextLayout {
 public:
  explicit TextLayout(const Font& font);

  int LineHeight() const { return metrics_.ascent() + metrics_.descent(); }
  int Ascent() const { return metrics_.ascent(); }
  int Width(const QString& text) const { return metrics_.horizontalAdvance(text); }
  SIZE Extent(const std::wstring& text) const;

  // The lines DrawText draws for the rectangle and flags, placed in device coordinates.
  std::vector<TextLine> Lay(const std::wstring& text, const RECT& rect, UINT flags) const;
  // What DrawText answers for these lines (see DC::DrawText).
  static int Answer(const std::vector<TextLine>& lines, const RECT& rect, UINT flags, int lineHeight);
  // The rectangle DT_CALCRECT gives back.
  RECT Measured(const std::wstring& text, const RECT& rect, UINT flags) const;

 private:
  struct Piece {
    QString text;
    int start = 0;  // offset in the prefix-processed text
  };
  // A line as drawn and its width, measured once.
  struct Shown {
    QString text;
    int width = 0;
  };

  std::vector<Piece> Break(const QString& text, UINT flags, int width) const;
  void Wrap(const QString& paragraph, int start, UINT flags, int width, std::vector<Piece>* out) const;
  int FitChars(const QString& text, int from, int to, int width) const;
  // The line, cut before an ellipsis when it is wider than width.
  Shown Ellipsize(const QString& line, int width) const;
  std::vector<TextLine> Place(const std::vector<Piece>& pieces, int underline, const RECT& rect, UINT flags) const;

  QFontMetrics metrics_;
};

}  // namespace plat::ui
