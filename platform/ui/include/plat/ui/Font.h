#pragma once

#include <memory>
#include <string>

#include "plat/Export.h"
#include "plat/WinTypes.h"

class QFont;

namespace plat::ui {

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

// The fields of a logical font the client fills; the others it keeps zero.
struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  wchar_t lfFaceName[32] = {};
};

// A font by face and height, as a value. Height has the logical-font meaning: negative is
// the character (em) height in pixels, positive the cell height (ascent + descent; for
// "宋体", whose cell is its em, the em height), 0 the stock height. Weight 0 means
// FW_NORMAL. The faces "微软雅黑" (Microsoft YaHei) and "宋体" (SimSun) map to the
// installed CJK faces "Noto Sans CJK SC" and "Noto Serif CJK SC"; other faces are asked of
// the font system as they are. Copies share the Qt font the value stands for, made once at
// the first ToQFont; a font may be made, copied and dropped on any thread.
class ORVANE_EXPORT Font {
 public:
  // The stock font every DC starts with: "Noto Sans CJK SC", 16 pixels, normal weight.
  // Fixed so that measurements with it do not depend on the desktop's settings.
  Font();
  Font(std::wstring face, LONG height, LONG weight = FW_NORMAL, bool italic = false, bool underline = false);
  static Font FromLogFont(const LOGFONT& lf);
  // Copies, not moves: a moved-from font would have lost its Qt font.
  Font(const Font&) = default;
  Font& operator=(const Font&) = default;

  const std::wstring& Face() const { return face_; }
  LONG Height() const { return height_; }
  LONG Weight() const { return weight_; }
  bool Italic() const { return italic_; }
  bool Underline() const { return underline_; }
  bool operator==(const Font& other) const;

  // The family the face maps to on this system.
  static std::wstring InstalledFace(const std::wstring& face);

  // The Qt font drawn with: mapped family, pixel size from the height, no kerning (text
  // widths add up as the client expects). Made at the first call and kept, so that text
  // drawn with this font (or a copy) finds Qt's font engine at once. GUI thread only (font
  // database); the reference lives as long as this font.
  const QFont& ToQFont() const;

 private:
  struct Drawn;
  QFont MakeQFont() const;

  std::wstring face_;
  LONG height_ = 0;
  LONG weight_ = FW_NORMAL;
  bool italic_ = false;
  bool underline_ = false;
  std::shared_ptr<Drawn> drawn_;
};

}  // namespace plat::ui
