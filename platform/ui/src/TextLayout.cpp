/*
 * Turns a string, a rectangle and DT_ flags into placed lines of text. Lay strips the prefix
 * marks, has Break split the text into pieces (through Wrap when words are to be folded) and gives
 * them to Place, which cuts and aligns them; Measured shares the first steps but returns a
 * rectangle. Each piece carries its offset in the stripped text, by which the underline position,
 * found before breaking, is matched to its line.
 */
#include "TextLayout.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "QtConvert.h"
#include "plat/Utf16Units.h"

namespace plat::ui {

namespace {

const QString kEllipsis = QStringLiteral("...");

// "&&" becomes "&"; a single "&" is dropped and marks the next character (*underline).
QString StripPrefixes(const QString& text, int* underline) {
  QString out;
  out.reserve(text.size());
  // *underline must be negative on entry; the first mark wins and later ones are just dropped.
  // "Sa&ve && &Exit" gives "Save & Exit" with 2.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'&') {
      out += u'&';
      ++i;
    } else if (i + 1 < text.size() && *underline < 0) {
      *underline = static_cast<int>(out.size());
    }
  }
  return out;
}

QString TrimEnd(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  return text.left(end);
}

bool IsBreak(QChar c) { return c == u'\r' || c == u'\n'; }

}  // namespace

TextLayout::TextLayout(const Font& font) : metrics_(font.ToQFont()) {}

SIZE TextLayout::Extent(const std::wstring& text) const { return {Width(ToQString(text)), LineHeight()}; }

std::vector<TextLine> TextLayout::Lay(const std::wstring& text, const RECT& rect, UINT flags) const {
  int underline = -1;
  const QString source = ToQString(text);
  const QString processed = (flags & DT_NOPREFIX) ? source : StripPrefixes(source, &underline);
  return Place(Break(processed, flags, plat::ui::Width(rect)), underline, rect, flags);
}

RECT TextLayout::Measured(const std::wstring& text, const RECT& rect, UINT flags) const {
  int underline = -1;
  const QString source = ToQString(text);
  const QString processed = (flags & DT_NOPREFIX) ? source : StripPrefixes(source, &underline);
  // Empty text still makes one piece, so the result is then one line high and 0 wide.
  // DT_END_ELLIPSIS has no effect here.
  const auto pieces = Break(processed, flags, plat::ui::Width(rect));
  int widest = 0;
  for (const auto& piece : pieces) widest = std::max(widest, Width(piece.text));
  const int lines = static_cast<int>(pieces.size());
  return {rect.left, rect.top, rect.left + widest, rect.top + lines * LineHeight()};
}

int TextLayout::Answer(const std::vector<TextLine>& lines, const RECT& rect, UINT flags, int lineHeight) {
  // Top 0, bottom 40 and line height 16 with DT_VCENTER put the line at 12 to 28, so the answer is
  // 28, not 16.
  const bool placed = (flags & DT_SINGLELINE) && (flags & (DT_VCENTER | DT_BOTTOM));
  if (placed && !lines.empty()) return lines.front().rect.bottom - rect.top;
  return static_cast<int>(lines.size()) * lineHeight;
}

std::vector<TextLayout::Piece> TextLayout::Break(const QString& text, UINT flags, int width) const {
  if (flags & DT_SINGLELINE) return {Piece{text, 0}};
  std::vector<Piece> pieces;
  qsizetype start = 0;
  // Runs one past the end to flush the last paragraph, so a text of "a" and a line feed gives two
  // pieces, "a" and an empty one.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsBreak(text[i])) continue;
    const QString paragraph = text.mid(start, i - start);
    if (flags & DT_WORDBREAK) {
      Wrap(paragraph, static_cast<int>(start), flags, width, &pieces);
    } else {
      pieces.push_back({paragraph, static_cast<int>(start)});
    }
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  return pieces;
}

// Greedy breaking at the Unicode line-break opportunities (after spaces, between CJK
// characters). A word wider than the line stays whole, or with DT_EDITCONTROL is broken
// between characters. Lines that end at a break drop their trailing spaces.
void TextLayout::Wrap(const QString& paragraph, int start, UINT flags, int width, std::vector<Piece>* out) const {
  // Measured without trailing spaces, so the space after a word never pushes that word to a new
  // line.
  auto fits = [&](qsizetype from, qsizetype to) { return Width(TrimEnd(paragraph.mid(from, to - from))) <= width; };
  auto push = [&](qsizetype from, qsizetype to) {
    out->push_back({TrimEnd(paragraph.mid(from, to - from)), start + static_cast<int>(from)});
  };
  const std::size_t before = out->size();
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
  qsizetype lineStart = 0;
  qsizetype fitEnd = 0;
  for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
    if (fits(lineStart, b)) {
      fitEnd = b;
      continue;
    }
    // Closes the line at the last boundary that fitted, then tries this one again on a fresh line.
    // With room for 5 equal characters, "ab cd efg" has boundaries at 3, 6 and 9: 9 does not fit,
    // so "ab cd" goes out and the next line starts at 6.
    if (fitEnd > lineStart) {
      push(lineStart, fitEnd);
      lineStart = fitEnd;
      if (fits(lineStart, b)) {
        fitEnd = b;
        continue;
      }
    }
    // FitChars returns at least 1, so each round advances; the remainder stays open and may take
    // in the words that follow.
    while ((flags & DT_EDITCONTROL) && !fits(lineStart, b)) {
      const int n = FitChars(paragraph, static_cast<int>(lineStart), static_cast<int>(b), width);
      push(lineStart, lineStart + n);
      lineStart += n;
    }
    if (!(flags & DT_EDITCONTROL)) {
      push(lineStart, b);
      lineStart = b;
    }
    fitEnd = b;
  }
  // An unfinished last line keeps its trailing spaces, and an empty paragraph still yields one
  // empty line.
  if (lineStart < paragraph.size() || out->size() == before) {
    out->push_back({paragraph.mid(lineStart), start + static_cast<int>(lineStart)});
  }
}

// How many characters from `from` fit the width: at least one (a surrogate pair counts as one).
int TextLayout::FitChars(const QString& text, int from, int to, int width) const {
  int n = 1;
  if (text[from].isHighSurrogate() && from + 1 < to) n = 2;
  for (int next = n + 1; from + next <= to; ++next) {
    // A length that ends on the first half of a surrogate pair is passed over, so that the pair is
    // not split.
    if (text[from + next - 1].isHighSurrogate()) continue;
    if (Width(text.mid(from, next)) > width) break;
    n = next;
  }
  return n;
}

TextLayout::Shown TextLayout::Ellipsize(const QString& line, int width) const {
  const int whole = Width(line);
  if (whole <= width) return {line, whole};
  // If no character fits beside it, low stays 0 and the ellipsis is returned alone, even when it
  // is wider than width.
  qsizetype low = 0;
  qsizetype high = line.size();
  while (low < high) {  // longest prefix that fits with the ellipsis
    // Rounds up: with low 3 and high 4, rounding down would give mid 3 and, if that fits, never
    // end.
    const qsizetype mid = (low + high + 1) / 2;
    if (Width(line.left(mid) + kEllipsis) <= width) low = mid; else high = mid - 1;
  }
  if (low > 0 && line[low - 1].isHighSurrogate()) --low;
  const QString cut = line.left(low) + kEllipsis;
  return {cut, Width(cut)};
}

std::vector<TextLine> TextLayout::Place(const std::vector<Piece>& pieces, int underline, const RECT& rect,
                                        UINT flags) const {
  const int height = LineHeight();
  const bool single = flags & DT_SINGLELINE;
  const bool ellipsis = (flags & DT_END_ELLIPSIS) && !(flags & DT_CALCRECT);
  const bool dropPartial = (flags & DT_EDITCONTROL) && !single && !(flags & DT_CALCRECT);
  std::vector<TextLine> lines;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Shown shown = ellipsis ? Ellipsize(pieces[i].text, plat::ui::Width(rect))
                                 : Shown{pieces[i].text, Width(pieces[i].text)};
    const QString& text = shown.text;
    const int width = shown.width;
    int x = rect.left;
    if (flags & DT_CENTER) x = (rect.left + rect.right - width) / 2;
    else if (flags & DT_RIGHT) x = rect.right - width;
    int y = rect.top + static_cast<int>(i) * height;
    if (single && (flags & DT_VCENTER)) y = (rect.top + rect.bottom - height) / 2;
    else if (single && (flags & DT_BOTTOM)) y = rect.bottom - height;
    // With top 0, bottom 40 and height 16 the third line would end at 48, so it and those after it
    // are left out.
    if (dropPartial && y + height > rect.bottom) break;
    // Position within this piece: a mark at 7 in a piece that starts at 6 gives 1. Without an
    // underline, -1 makes it negative for every piece.
    const int mark = underline - pieces[i].start;
    const bool marked = mark >= 0 && mark < text.size() && mark < pieces[i].text.size() &&
                        !(text.size() != pieces[i].text.size() && mark >= text.size() - kEllipsis.size());
    const std::wstring wide = text.toStdWString();
    // mark counts UTF-16 units, but where wchar_t has 32 bits a surrogate pair is a single element
    // of wide.
    const int index = marked ? static_cast<int>(WideIndex(wide, static_cast<std::size_t>(mark))) : -1;
    lines.push_back({wide, {x, y, x + width, y + height}, index});
  }
  return lines;
}

}  // namespace plat::ui
