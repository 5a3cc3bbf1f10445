#include <QImage>

#include "UiFixture.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"

namespace uitest {
namespace {

class TextTest : public UiTest {
 protected:
  // Draws and returns the recorded text call.
  TextOutput Draw(const std::wstring& text, RECT rect, UINT flags, int* answer = nullptr) {
    dc.Clear();
    const int result = dc.DrawText(text, &rect, flags);
    if (answer) *answer = result;
    const auto calls = dc.CallsOf(DrawCall::Kind::Text);
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? TextOutput{} : calls[0].text;
  }
  std::vector<std::wstring> Texts(const TextOutput& out) {
    std::vector<std::wstring> lines;
    for (const auto& l : out.lines) lines.push_back(l.text);
    return lines;
  }
  int W(const std::wstring& text) { return dc.GetTextExtent(text).cx; }
  int H() { return dc.GetTextExtent(L"x").cy; }

  RecordingDC dc;
};

struct AlignCase {
  const char* name;
  UINT flags;
  int left;  // for "abc" of width w in (10, 20, 210, 70); -1: centred, -2: right
  int top;   // -1: centred, -2: bottom
};

// One line placed by the alignment flags; vertical placement only with DT_SINGLELINE.
TEST_F(TextTest, SingleLineAlignment) {
  const AlignCase cases[] = {
      {"left top", DT_SINGLELINE, 10, 20},
      {"centre", DT_SINGLELINE | DT_CENTER, -1, 20},
      {"right", DT_SINGLELINE | DT_RIGHT, -2, 20},
      {"vcentre", DT_SINGLELINE | DT_VCENTER, 10, -1},
      {"bottom", DT_SINGLELINE | DT_BOTTOM, 10, -2},
      {"centre both", DT_SINGLELINE | DT_CENTER | DT_VCENTER, -1, -1},
      {"vcentre needs single line", DT_VCENTER, 10, 20},
  };
  const int w = W(L"abc");
  const int h = H();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int answer = 0;
    const TextOutput out = Draw(L"abc", {10, 20, 210, 70}, c.flags, &answer);
    ASSERT_EQ(out.lines.size(), 1u);
    const int left = c.left == -1 ? (220 - w) / 2 : c.left == -2 ? 210 - w : c.left;
    const int top = c.top == -1 ? (90 - h) / 2 : c.top == -2 ? 70 - h : c.top;
    EXPECT_EQ(out.lines[0].rect, (RECT{left, top, left + w, top + h}));
    EXPECT_EQ(answer, (c.top == 20) ? h : top + h - 20);
  }
}

// Word breaking: at spaces (dropped at the break), between CJK characters, and at line
// breaks; a word wider than the line stays whole unless DT_EDITCONTROL breaks it.
TEST_F(TextTest, WordBreaking) {
  const int twoWords = W(L"aaa bbb");
  EXPECT_EQ(Texts(Draw(L"aaa bbb ccc", {0, 0, twoWords + 1, 200}, DT_WORDBREAK)),
            (std::vector<std::wstring>{L"aaa bbb", L"ccc"}));
  const int threeCjk = W(L"中文字");
  EXPECT_EQ(Texts(Draw(L"中文字符测试", {0, 0, threeCjk + 1, 200}, DT_WORDBREAK)),
            (std::vector<std::wstring>{L"中文字", L"符测试"}));
  EXPECT_EQ(Texts(Draw(L"one\r\ntwo\nthree", {0, 0, 500, 200}, 0)),
            (std::vector<std::wstring>{L"one", L"two", L"three"}));
  EXPECT_EQ(Draw(L"one\r\ntwo", {0, 0, 500, 200}, DT_SINGLELINE).lines.size(), 1u);
  const int narrow = W(L"abcd");
  EXPECT_EQ(Texts(Draw(L"abcdefghij", {0, 0, narrow, 200}, DT_WORDBREAK)), (std::vector<std::wstring>{L"abcdefghij"}));
  const TextOutput broken = Draw(L"abcdefghij", {0, 0, narrow, 200}, DT_WORDBREAK | DT_EDITCONTROL);
  std::wstring joined;
  for (const auto& line : broken.lines) {
    EXPECT_LE(W(line.text), narrow) << std::string(line.text.begin(), line.text.end());
    joined += line.text;
  }
  EXPECT_EQ(joined, L"abcdefghij");
  EXPECT_GE(broken.lines.size(), 3u);
  const TextOutput stacked = Draw(L"aaa bbb ccc", {5, 7, twoWords + 6, 200}, DT_WORDBREAK);
  ASSERT_EQ(stacked.lines.size(), 2u);
  EXPECT_EQ(stacked.lines[1].rect.top, 7 + H());
  EXPECT_EQ(stacked.lines[1].rect.left, 5);
}

// DT_EDITCONTROL leaves out a last line that would be cut at the bottom.
TEST_F(TextTest, EditControlDropsPartialLastLine) {
  const int h = H();
  const int threeCjk = W(L"中文字");
  const RECT rect{0, 0, threeCjk + 1, h + h / 2};
  EXPECT_EQ(Draw(L"中文字符测试", rect, DT_WORDBREAK).lines.size(), 2u);
  EXPECT_EQ(Draw(L"中文字符测试", rect, DT_WORDBREAK | DT_EDITCONTROL).lines.size(), 1u);
}

// A line too wide for the rectangle ends in "..." and then fits; one that fits is kept.
TEST_F(TextTest, EndEllipsis) {
  const std::wstring caption = L"这是一个非常非常长的标题文字需要省略";
  const RECT rect{10, 8, 260, 31};
  const TextOutput cut = Draw(caption, rect, DT_SINGLELINE | DT_END_ELLIPSIS);
  ASSERT_EQ(cut.lines.size(), 1u);
  const std::wstring& line = cut.lines[0].text;
  ASSERT_GE(line.size(), 3u);
  EXPECT_EQ(line.substr(line.size() - 3), L"...");
  EXPECT_EQ(caption.compare(0, line.size() - 3, line, 0, line.size() - 3), 0);
  EXPECT_LE(W(line), 250);
  EXPECT_GT(W(caption.substr(0, line.size() - 2) + L"..."), 250);
  EXPECT_EQ(Draw(L"短", rect, DT_SINGLELINE | DT_END_ELLIPSIS).lines[0].text, L"短");
}

struct PrefixCase {
  const wchar_t* text;
  UINT flags;
  const wchar_t* shown;
  int underline;
};

// "&" marks the next character unless DT_NOPREFIX; "&&" is a literal "&".
TEST_F(TextTest, Prefixes) {
  const PrefixCase cases[] = {
      {L"&Save", DT_SINGLELINE, L"Save", 0},  {L"Sa&ve", DT_SINGLELINE, L"Save", 2},
      {L"a&&b", DT_SINGLELINE, L"a&b", -1},   {L"&Save", DT_SINGLELINE | DT_NOPREFIX, L"&Save", -1},
      {L"end&", DT_SINGLELINE, L"end", -1},   {L"\U0001F600&Save", DT_SINGLELINE, L"\U0001F600Save", 1},
  };
  for (const auto& c : cases) {
    const TextOutput out = Draw(c.text, {0, 0, 300, 40}, c.flags);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0].text, c.shown);
    EXPECT_EQ(out.lines[0].underline, c.underline);
  }
}

// DT_CALCRECT measures: one line gives its width; broken text keeps the lines' widest
// width and the height of all lines; nothing is drawn on a real buffer.
TEST_F(TextTest, CalcRectMeasures) {
  RECT one{3, 4, 1000, 1000};
  EXPECT_EQ(dc.DrawText(L"hello", &one, DT_SINGLELINE | DT_CALCRECT), H());
  EXPECT_EQ(one, (RECT{3, 4, 3 + W(L"hello"), 4 + H()}));
  const int twoWords = W(L"aaa bbb");
  RECT wrapped{0, 0, twoWords + 5, 0};
  EXPECT_EQ(dc.DrawText(L"aaa bbb ccc", &wrapped, DT_WORDBREAK | DT_CALCRECT), 2 * H());
  EXPECT_EQ(wrapped, (RECT{0, 0, twoWords, 2 * H()}));
  RECT wide{0, 0, 10, 0};
  dc.DrawText(L"abcdefghij", &wide, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(wide.right, W(L"abcdefghij"));

  BufferDC buffer(100, 40, Color{255, 255, 255, 255});
  RECT r{0, 0, 100, 40};
  buffer.DrawText(L"WWWW", &r, DT_SINGLELINE | DT_CALCRECT);
  for (int x = 0; x < 100; ++x) EXPECT_EQ(buffer.GetPixel(x, 10), (Color{255, 255, 255, 255}));
  EXPECT_EQ(dc.DrawText(L"x", nullptr, 0), 0);
}

// Without DT_NOCLIP nothing is drawn outside the rectangle.
TEST_F(TextTest, ClippingToRectangle) {
  auto inkBeyond = [](UINT flags) {
    BufferDC buffer(200, 40, Color{255, 255, 255, 255});
    RECT r{0, 0, 30, 40};
    buffer.DrawText(L"WWWWWWWWWWWW", &r, DT_SINGLELINE | flags);
    int ink = 0;
    for (int x = 30; x < 200; ++x) {
      for (int y = 0; y < 40; ++y) ink += buffer.GetPixel(x, y).r < 128;
    }
    return ink;
  };
  EXPECT_EQ(inkBeyond(0), 0);
  EXPECT_GT(inkBeyond(DT_NOCLIP), 0);
}

// Texts in changing fonts, clipped and not, then a fill, in one buffer come out as each
// drawn with a fresh painter (reading a pixel ends the painter): the font follows the
// selected one and a text's clip ends with it.
TEST_F(TextTest, TextsInOneBufferDrawAsWithFreshPainters) {
  auto draw = [](BufferDC& buffer, bool freshPainters) {
    auto step = [&] {
      if (freshPainters) buffer.GetPixel(0, 0);
    };
    const Font big(L"微软雅黑", -20);
    const Font small(L"宋体", 12);
    const struct {
      const Font* font;
      RECT rect;
      UINT flags;
    } texts[] = {
        {&big, {0, 0, 40, 30}, DT_SINGLELINE},
        {&small, {0, 30, 300, 50}, DT_SINGLELINE | DT_NOCLIP},
        {&big, {10, 50, 300, 80}, DT_SINGLELINE | DT_VCENTER},
        {&small, {0, 80, 20, 100}, DT_SINGLELINE},
    };
    for (const auto& text : texts) {
      buffer.SelectFont(*text.font);
      RECT rect = text.rect;
      buffer.DrawText(L"文件 File 名称", &rect, text.flags);
      step();
    }
    buffer.SelectFont(Font(L"微软雅黑", -20));
    RECT rect{100, 0, 300, 30};
    buffer.DrawText(L"复制 Copy", &rect, DT_SINGLELINE);
    step();
    buffer.FillSolidRect({200, 80, 260, 100}, RGB(0, 128, 0));
  };
  BufferDC shared(300, 100, Color{255, 255, 255, 255});
  BufferDC fresh(300, 100, Color{255, 255, 255, 255});
  draw(shared, false);
  draw(fresh, true);
  EXPECT_EQ(shared.Pixels(), fresh.Pixels());
  EXPECT_EQ(shared.GetPixel(230, 90), (Color{255, 0, 128, 0}));
}

// The background mode decides whether the text cell is filled with the background colour.
TEST_F(TextTest, BackgroundModeAndColours) {
  BufferDC buffer(100, 40, Color{255, 255, 255, 255});
  buffer.SetBkColor(RGB(255, 0, 0));
  buffer.SetTextColor(RGB(0, 0, 255));
  EXPECT_EQ(buffer.SetBkMode(TRANSPARENT), OPAQUE);
  EXPECT_EQ(buffer.SetBkMode(99), 0);
  buffer.TextOut(0, 0, L"    ");
  EXPECT_EQ(buffer.GetPixel(2, 5), (Color{255, 255, 255, 255}));
  buffer.SetBkMode(OPAQUE);
  buffer.TextOut(0, 0, L"    ");
  EXPECT_EQ(buffer.GetPixel(2, 5), (Color{255, 255, 0, 0}));
  RECT r{0, 0, 100, 40};
  buffer.Clear(Color{255, 255, 255, 255});
  buffer.SetBkMode(TRANSPARENT);
  buffer.DrawText(L"■■■", &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  bool blue = false;
  for (int x = 0; x < 100; ++x) blue |= buffer.GetPixel(x, 20) == Color{255, 0, 0, 255};
  EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace uitest
