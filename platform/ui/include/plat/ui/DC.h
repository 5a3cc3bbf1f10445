#pragma once

#include <string>
#include <vector>

#include "plat/Export.h"
#include "plat/ui/Color.h"
#include "plat/ui/Font.h"
#include "plat/ui/GdiObjects.h"
#include "plat/ui/Geometry.h"
#include "plat/ui/Image.h"

namespace plat::ui {

class BufferDC;

// DrawText flags with their Windows values. DT_VCENTER and DT_BOTTOM apply to single-line
// text only. Without DT_NOCLIP the text is clipped to the rectangle. DT_EDITCONTROL breaks
// a word longer than the line between characters and leaves out a partly visible last
// line. DT_END_ELLIPSIS cuts a line that is too wide and ends it in "...". Without
// DT_NOPREFIX "&" marks the next character (underlined) and "&&" is a literal "&".
// DT_CALCRECT draws nothing: it stretches the rectangle's right and bottom edges to the
// text (the width kept for word-broken text unless a word is wider).
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_EDITCONTROL = 0x2000;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// The one raster operation copies support: the source replaces the destination, alpha included.
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// One laid-out line: its text after prefix processing and ellipsis, and the cell it takes
// (left/top where it is drawn, width the advance, height the font's ascent + descent).
struct TextLine {
  std::wstring text;
  RECT rect;
  int underline = -1;  // index into text of the prefixed character, -1 for none
};

// A text call as the device receives it, with the state it is drawn with.
struct TextOutput {
  std::wstring text;  // as the caller passed it
  RECT bounds;        // DrawText: the caller's rectangle; TextOut: origin and extent
  UINT flags = 0;     // DrawText flags; DT_NOCLIP | DT_NOPREFIX | DT_SINGLELINE for TextOut
  std::vector<TextLine> lines;
  Font font;
  Color color;
  int bkMode = OPAQUE;
  Color bkColor;
};

// A device context in the shape the client paints with. It keeps the selected font, pen,
// brush, text and background colours and the pen position; Select* and Set* return the
// previous value. Implementations: BufferDC (pixels) and RecordingDC (a list of calls).
// A DC belongs to the thread that uses it (the GUI thread for windows' DCs).
class ORVANE_EXPORT DC {
 public:
  DC();
  virtual ~DC();
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  // The state a fresh DC has: stock font, black text on an opaque white background,
  // black 1-pixel solid pen, white brush, pen at (0, 0).
  void Reset();

  Font SelectFont(const Font& font);
  const Font& GetCurrentFont() const { return font_; }
  Pen SelectPen(const Pen& pen);
  Brush SelectBrush(const Brush& brush);
  const Brush& GetCurrentBrush() const { return brush_; }
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return textColor_; }
  COLORREF SetBkColor(COLORREF color);
  int SetBkMode(int mode);  // TRANSPARENT or OPAQUE; 0 (nothing changed) for another value
  int GetBkMode() const { return bkMode_; }

  // Fills the rectangle with the brush (a translucent brush blends).
  void FillRect(const RECT& rect, const Brush& brush);
  void FillSolidRect(const RECT& rect, COLORREF color);
  // A one-pixel border inside the rectangle.
  void FrameRect(const RECT& rect, const Brush& brush);
  // Lines with the selected pen; LineTo leaves out the end point and moves the pen there.
  POINT MoveTo(int x, int y);
  void LineTo(int x, int y);

  // Draws text in the rectangle by the DT_ flags and returns the height of the text (with
  // DT_VCENTER / DT_BOTTOM the offset from the rectangle's top to the text's bottom);
  // 0 for a null rectangle. With DT_CALCRECT the rectangle is changed and nothing drawn.
  int DrawText(const std::wstring& text, RECT* rect, UINT flags);
  // One line with its cell's top-left at (x, y), no clipping, no prefix processing.
  BOOL TextOut(int x, int y, const std::wstring& text);
  // Width and height of one line of text in the selected font (no prefix processing).
  SIZE GetTextExtent(const std::wstring& text) const;

  // Pictures, blended by their alpha: at natural size, scaled into a rectangle, or a part
  // of the picture (src, in picture pixels) scaled into dst with an extra constant alpha.
  void DrawImage(const Image& image, int x, int y);
  void DrawImage(const Image& image, const RECT& dst);
  void DrawImage(const Image& image, const RECT& dst, const RECT& src, BYTE alpha = 255);

  // Copies cx x cy pixels of src from (sx, sy) to (x, y), replacing alpha too. Only SRCCOPY;
  // FALSE for another operation.
  BOOL BitBlt(int x, int y, int cx, int cy, const BufferDC& src, int sx, int sy, DWORD rop = SRCCOPY);
  // Blends src's rectangle (scaled to the destination) over this DC by its per-pixel alpha
  // times constantAlpha / 255. FALSE for an empty rectangle.
  BOOL AlphaBlend(int x, int y, int cx, int cy, const BufferDC& src, int sx, int sy, int scx, int scy,
                  BYTE constantAlpha);

 protected:
  virtual void PaintFill(const RECT& rect, Color color) = 0;
  virtual void PaintFrame(const RECT& rect, Color color) = 0;
  virtual void PaintLine(POINT from, POINT to, const Pen& pen) = 0;
  virtual void PaintText(const TextOutput& text) = 0;
  virtual void PaintImage(const Image& image, const RECT& dst, const RECT& src, BYTE alpha) = 0;
  virtual void PaintCopy(const RECT& dst, const BufferDC& src, const RECT& srcRect, bool blend, BYTE alpha) = 0;

 private:
  TextOutput MakeOutput(const std::wstring& text, const RECT& bounds, UINT flags) const;

  Font font_;
  Pen pen_;
  Brush brush_;
  COLORREF textColor_ = 0;
  COLORREF bkColor_ = 0;
  int bkMode_ = OPAQUE;
  POINT penPos_;
};

}  // namespace plat::ui
