#include "plat/ui/Font.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <mutex>
#include <optional>

#include "plat/Text.h"

namespace plat::ui {

namespace {

constexpr const wchar_t* kSansFace = L"Noto Sans CJK SC";
constexpr const wchar_t* kSerifFace = L"Noto Serif CJK SC";
constexpr LONG kStockHeight = -16;

// SimSun's cell is exactly its em (no internal leading): a cell height of 12 gives 12-pixel
// characters there, where the installed face's cell would give 8.
constexpr double kSimSunCellPerEm = 1.0;

struct FaceAlias {
  const wchar_t* face;
  const wchar_t* installed;
  double cellPerEm;  // of the Windows face; 0: the installed face's own
};

constexpr FaceAlias kAliases[] = {
    {L"微软雅黑", kSansFace, 0},
    {L"Microsoft YaHei", kSansFace, 0},
    {L"宋体", kSerifFace, kSimSunCellPerEm},
    {L"SimSun", kSerifFace, kSimSunCellPerEm},
    {L"新宋体", kSerifFace, kSimSunCellPerEm},
    {L"NSimSun", kSerifFace, kSimSunCellPerEm},
};

const FaceAlias* AliasOf(const std::wstring& face) {
  for (const auto& alias : kAliases) {
    if (EqualsNoCase(face, alias.face)) return &alias;
  }
  return nullptr;
}

// Pixel size for the cell height as the Windows face measures it, else as the installed
// face does (the size whose ascent + descent comes closest to the cell height).
int PixelSizeForCell(const QFont& font, const std::wstring& face, LONG cell) {
  const FaceAlias* alias = AliasOf(face);
  if (alias != nullptr && alias->cellPerEm > 0) return std::max(1, static_cast<int>(std::lround(cell / alias->cellPerEm)));
  QFont probe(font);
  probe.setPixelSize(100);
  const QFontMetricsF metrics(probe);
  const double perPixel = (metrics.ascent() + metrics.descent()) / 100.0;
  return std::max(1, static_cast<int>(std::lround(cell / perPixel)));
}

}  // namespace

// The Qt font of a font and its copies, made at the first use: a font made on a thread
// without Qt (or before the application) touches nothing of Qt's.
struct Font::Drawn {
  std::once_flag made;
  std::optional<QFont> font;
};

Font::Font() : face_(kSansFace), height_(kStockHeight), drawn_(std::make_shared<Drawn>()) {}

Font::Font(std::wstring face, LONG height, LONG weight, bool italic, bool underline)
    : face_(std::move(face)), height_(height), weight_(weight == 0 ? FW_NORMAL : weight), italic_(italic),
      underline_(underline), drawn_(std::make_shared<Drawn>()) {}

bool Font::operator==(const Font& other) const {
  return face_ == other.face_ && height_ == other.height_ && weight_ == other.weight_ && italic_ == other.italic_ &&
         underline_ == other.underline_;
}

Font Font::FromLogFont(const LOGFONT& lf) {
  const std::size_t length = wcsnlen(lf.lfFaceName, std::size(lf.lfFaceName));
  return Font(std::wstring(lf.lfFaceName, length), lf.lfHeight, lf.lfWeight, lf.lfItalic != 0,
              lf.lfUnderline != 0);
}

std::wstring Font::InstalledFace(const std::wstring& face) {
  if (face.empty()) return kSansFace;
  const FaceAlias* alias = AliasOf(face);
  return alias != nullptr ? alias->installed : face;
}

const QFont& Font::ToQFont() const {
  std::call_once(drawn_->made, [this] { drawn_->font.emplace(MakeQFont()); });
  return *drawn_->font;
}

QFont Font::MakeQFont() const {
  QFont font(QString::fromStdWString(InstalledFace(face_)));
  font.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(weight_, 1, 1000)));
  font.setItalic(italic_);
  font.setUnderline(underline_);
  font.setKerning(false);
  const LONG height = height_ == 0 ? kStockHeight : height_;
  font.setPixelSize(height < 0 ? static_cast<int>(-height) : PixelSizeForCell(font, face_, height));
  return font;
}

}  // namespace plat::ui
