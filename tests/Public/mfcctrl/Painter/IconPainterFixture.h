#pragma once

#include <map>
#include <string>
#include <vector>

#include "DrawnTestSupport.h"
#include "PainterFixture.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/Painter/CDrawIconBase.h"
#include "mfcctrl/Painter/IPainterOwner.h"
#include "plat/ui/RecordingDC.h"

namespace painter_test {

// The icon painter with its line height, thumbnail folder and thumbnail manager replaced,
// and its empty-view pictures recorded.
class TestIconPainter : public CDrawIconBase {
 public:
  TestIconPainter(CImageCache& images, plat::Clock& clock) : CDrawIconBase(images, clock) {}

  int lineHeight = 16;
  std::wstring thumbFolder;
  std::vector<std::vector<ThumbRequest>> handed;
  int emptyImages = 0;
  int emptySearchImages = 0;

  bool DrawEmptyImage(DC& dc, int width, int height) override {
    ++emptyImages;
    return CDrawIconBase::DrawEmptyImage(dc, width, height);
  }
  bool DrawEmptySearchImage(DC&, int, int) override {
    ++emptySearchImages;
    return true;
  }

 protected:
  int MeasureLineHeight(plat::HWND) override { return lineHeight; }
  std::wstring ThumbnailFolder() const override { return thumbFolder; }
  void HandOverThumbRequests(std::vector<ThumbRequest> requests) override { handed.push_back(std::move(requests)); }
};

class CountingOwner : public IPainterOwner {
 public:
  int repaints = 0;
  int GetScrollX() const override { return 0; }
  int GetScrollY() const override { return 0; }
  void Repaint() override { ++repaints; }
};

// One item of a shown list; ids are "I<index>" unless given.
struct ItemSpec {
  char kind = 'f';  // 'd' folder, 'f' file, 'p' public account
  std::int32_t state = 0;
  short progress = 0;
  short style = 0;
  short shareType = 0;
  std::wstring thumbUrl;
  std::wstring id;
  std::wstring name;

  ItemSpec& Kind(char k) {
    kind = k;
    return *this;
  }
  ItemSpec& State(std::int32_t s) {
    state = s;
    return *this;
  }
  ItemSpec& Progress(short p) {
    progress = p;
    return *this;
  }
  ItemSpec& Style(short s) {
    style = s;
    return *this;
  }
  ItemSpec& Share(short s) {
    shareType = s;
    return *this;
  }
  ItemSpec& Url(const std::wstring& u) {
    thumbUrl = u;
    return *this;
  }
  ItemSpec& Id(const std::wstring& i) {
    id = i;
    return *this;
  }
  ItemSpec& Name(const std::wstring& n) {
    name = n;
    return *this;
  }
};

// A window whose client is 813 x 600 (a grid 800 wide: 6 columns at L=16), view data over
// a test cache, a command sink, an owner, skin pictures of distinct sizes from the host.
class IconPainterTest : public drawntest::DrawnTest {
 protected:
  static constexpr int kClientW = 813;
  static constexpr int kClientH = 600;

  void SetUp() override;
  void TearDown() override;

  void Show(const std::vector<ItemSpec>& items);
  void ShowFiles(int count);
  bool Attach();
  // The drawing calls of a paint at the scroll position.
  std::vector<plat::ui::DrawCall> PaintRecorded(int sx = 0, int sy = 0);
  // Destinations of the named skin picture (or the tile icon, "icon") in the calls.
  std::vector<plat::ui::RECT> DrawnAt(const std::vector<plat::ui::DrawCall>& calls, const std::wstring& name) const;
  std::vector<std::wstring> TextsDrawn(const std::vector<plat::ui::DrawCall>& calls) const;
  plat::ui::RECT Tile(int index) const { return *painter.GetItemRect(index); }

  support::TempDir dir;
  support::ManualClock clock;
  TestCache cache{clock};
  CDataManager data{&cache};
  FakeCommands sink;
  CountingOwner owner;
  CImageCache images{clock};
  TestIconPainter painter{images, clock};
  drawntest::RecordingWindow window;
  std::map<std::wstring, plat::ui::Image> pictures;
};

}  // namespace painter_test
