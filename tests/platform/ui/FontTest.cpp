#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include "UiFixture.h"
#include "plat/ui/Font.h"
#include "plat/ui/RecordingDC.h"

namespace uitest {
namespace {

class FontTest : public UiTest {};

struct FaceCase {
  const wchar_t* face;
  const wchar_t* installed;
};

// The client's Chinese faces map to the installed CJK faces; others pass unchanged.
TEST_F(FontTest, FaceMapping) {
  const FaceCase cases[] = {
      {L"微软雅黑", L"Noto Sans CJK SC"}, {L"microsoft yahei", L"Noto Sans CJK SC"},
      {L"宋体", L"Noto Serif CJK SC"},    {L"SimSun", L"Noto Serif CJK SC"},
      {L"", L"Noto Sans CJK SC"},         {L"DejaVu Sans", L"DejaVu Sans"},
  };
  for (const auto& c : cases) EXPECT_EQ(Font::InstalledFace(c.face), c.installed);
  EXPECT_EQ(QFontInfo(Font(L"微软雅黑", -14).ToQFont()).family(), QString("Noto Sans CJK SC"));
}

// Negative heights are the character height in pixels, positive ones the cell height of the
// face the client names.
TEST_F(FontTest, HeightMeaning) {
  EXPECT_EQ(Font(L"微软雅黑", -14).ToQFont().pixelSize(), 14);
  const QFontMetrics cell(Font(L"微软雅黑", 20).ToQFont());
  EXPECT_NEAR(cell.ascent() + cell.descent(), 20, 1);
  // SimSun's cell is its em: a tree's "宋体" 12 writes 12-pixel characters, as on Windows.
  EXPECT_EQ(Font(L"宋体", 12).ToQFont().pixelSize(), 12);
  EXPECT_EQ(Font(L"NSimSun", 14).ToQFont().pixelSize(), 14);
  EXPECT_EQ(Font(L"x", 0).ToQFont().pixelSize(), 16);
  EXPECT_EQ(Font(L"x", -12, 0).Weight(), FW_NORMAL);
  EXPECT_EQ(Font(L"x", -12, FW_BOLD).ToQFont().weight(), QFont::Bold);
}

// The stock font is fixed: 16-pixel Noto Sans CJK SC, so CJK text measures 16 per character.
TEST_F(FontTest, StockFontMeasuresDeterministically) {
  RecordingDC dc;
  EXPECT_EQ(dc.GetCurrentFont(), Font());
  EXPECT_EQ(dc.GetCurrentFont().Face(), L"Noto Sans CJK SC");
  EXPECT_EQ(dc.GetTextExtent(L"确定要删除选择的内容吗？").cx, 12 * 16);
  EXPECT_EQ(dc.GetTextExtent(L"").cx, 0);
  const Font previous = dc.SelectFont(Font(L"微软雅黑", -14));
  EXPECT_EQ(previous, Font());
  EXPECT_EQ(dc.GetTextExtent(L"温馨提示").cx, 4 * 14);
}

// A logical font record becomes the same font.
TEST_F(FontTest, FromLogFont) {
  LOGFONT lf;
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  lf.lfUnderline = 1;
  const std::wstring face = L"微软雅黑";
  face.copy(lf.lfFaceName, face.size());
  const Font font = Font::FromLogFont(lf);
  EXPECT_EQ(font, Font(L"微软雅黑", -12, FW_BOLD, false, true));
}

// A font keeps the Qt font it stands for: every call and every copy (also one made by a
// move) give the same one, made once; fonts made apart with the same fields stay equal.
TEST_F(FontTest, CopiesShareOneQtFont) {
  const Font font(L"微软雅黑", -14, FW_BOLD);
  const QFont& drawn = font.ToQFont();
  EXPECT_EQ(&font.ToQFont(), &drawn);
  const Font copy = font;
  EXPECT_EQ(&copy.ToQFont(), &drawn);
  Font moved = Font(copy);
  moved = Font(font);
  EXPECT_EQ(&moved.ToQFont(), &drawn);
  const Font apart(L"微软雅黑", -14, FW_BOLD);
  EXPECT_EQ(apart, font);
  EXPECT_NE(&apart.ToQFont(), &drawn);
  EXPECT_EQ(apart.ToQFont(), drawn);
  EXPECT_NE(Font(L"微软雅黑", -14), font);
}

}  // namespace
}  // namespace uitest
