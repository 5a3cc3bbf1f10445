#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DrawnTestSupport.h"
#include "PainterFixture.h"
#include "mfcctrl/Painter/CDrawListBase.h"
#include "mfcctrl/Painter/IPainterOwner.h"
#include "plat/ui/RecordingDC.h"

namespace list_test {

using POINT = plat::POINT;
using RECT = plat::ui::RECT;

// Text metrics every list test measures with: a 20-pixel line (rows 29, header 32, half
// line 10, divider tolerance 8, tail 5) and 8 pixels per character.
inline constexpr int kLine = 20;
inline constexpr int kRow = 29;
inline constexpr int kHeader = 32;
inline constexpr int kCharWidth = 8;

// The file list's columns and cells as a derived painter lays them out: name, location
// (hidden unless searching), size, time, then the state cell.
class FileListPainter : public CDrawListBase {
 public:
  explicit FileListPainter(const std::wstring& programDir);
  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override;
};

// A view that remembers the sort it is asked for and its repaints.
class SortingOwner : public IPainterOwner, public IListSortTarget {
 public:
  struct Sort {
    int key;
    int descending;
    bool operator==(const Sort&) const = default;
  };
  std::vector<Sort> sorts;
  int repaints = 0;
  int GetScrollX() const override { return 0; }
  int GetScrollY() const override { return 0; }
  void Repaint() override { ++repaints; }
  void SetSort(int key, int descending, int, int) override { sorts.push_back({key, descending}); }
};

struct ItemSpec {
  ItemSpec(char k, std::wstring n, int st = 0, int pr = 0, double sz = 0, std::wstring t = {}, int share = 0)
      : kind(k), name(std::move(n)), state(st), progress(pr), size(sz), time(std::move(t)), shareType(share) {}
  char kind;  // 'd' folder, 'f' file
  std::wstring name;
  int state;
  int progress;
  double size;
  std::wstring time;
  int shareType;
};

// A 400 x 300 view window, view data over a test cache, a command sink, a sorting owner and
// a file-list painter bound to them with fixed text metrics.
class ListFixture : public drawntest::DrawnTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Fills the shown list (ids "I0", "I1", ...) and attaches the painter.
  void Show(const std::vector<ItemSpec>& items);
  // n plain files "file 0", "file 1", ...
  void ShowFiles(int n);
  // Paints into a recording DC (updating the visible rows) and returns it.
  void PaintRecorded(plat::ui::RecordingDC& dc, int sy = 0);
  std::vector<plat::UINT> Seen(plat::UINT message) const;

  // Mouse input at document points with scroll position (sx, sy).
  bool Move(POINT p) { return painter.OnMouseMove(sx, sy, p.x, p.y, nullptr); }
  bool Down(POINT p, plat::UINT flags = 0) { return painter.OnLButtonDown(flags, sx, sy, p.x, p.y, nullptr); }
  bool Up(POINT p, plat::UINT flags = 0) { return painter.OnLButtonUp(flags, sx, sy, p.x, p.y, nullptr); }
  bool Click(POINT p) {
    Down(p);
    return Up(p);
  }
  // A point in row i of the name column.
  static POINT InRow(int i) { return {100, kHeader + i * kRow + kRow / 2}; }

  support::TempDir dir;
  support::ManualClock clock;
  painter_test::TestCache cache{clock};
  CDataManager data{&cache};
  painter_test::FakeCommands sink;
  SortingOwner owner;
  drawntest::RecordingWindow view;
  FileListPainter painter{L""};
  int sx = 0;
  int sy = 0;
};

}  // namespace list_test
