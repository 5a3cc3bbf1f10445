#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Cache/Manager/CCacheManager.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/ViewCommand.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace painter_test {

using POINT = plat::POINT;

// A point between items 0 and 1 of a RowsPainter, on no item.
inline constexpr POINT kGap{95, 5};

// A painter of fixed rows: kColumns cells of kCell x kRow pixels, the item taking the
// cell's top-left kItemW x kItemH (gaps right and below miss every item), its name the
// bottom kNameH pixels. The client is kClientW x kClientH unless a test changes it.
class RowsPainter : public CDrawBase {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kCell = 100;
  static constexpr int kRow = 40;
  static constexpr int kItemW = 90;
  static constexpr int kItemH = 30;
  static constexpr int kNameH = 10;
  static constexpr int kClientW = 400;
  static constexpr int kClientH = 120;

  struct Move {
    plat::UINT key = 0;
    int delta = 0;
    bool operator==(const Move&) const = default;
  };

  int viewKind = 3;
  int clientW = kClientW;
  int clientH = kClientH;
  std::vector<Move> moves;

  // The centre of an item and of its name.
  static POINT Centre(int index);
  static POINT NameCentre(int index);

  int GetViewKind() override { return viewKind; }
  void Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) override;
  void DrawItem(DC& dc, int index, int left, int top, int right, int bottom) override;
  bool Layout(plat::HWND view, SIZE* contentSize) override;
  void UpdateVisibleRange(int clientWidth, int clientHeight, int sx, int sy) override;
  RECT SlotRect(int index) const override;
  bool OnMouseMove(int sx, int sy, int x, int y, RECT* rect) override { return HandleMouseMove(sx, sy, x, y, rect); }
  bool HitTest(int x, int y, int* index) override;
  bool MoveFocus(plat::UINT key, int delta, bool ctrl, bool shift, RECT* rect) override;
  bool IsOnItemName(int index, int x, int y, int sx, int sy) override;
  // The part: the item's top-right kPart x kPart corner; ignores points off the items.
  static constexpr int kPart = 10;
  bool OnHoverPart(int index, int x, int y) override;
  bool HandCursor() const { return handCursorFlag_ != 0; }

  using CDrawBase::GetSkinPicture;
};

struct Command {
  int code = 0;
  plat::LPARAM second = 0;
  bool operator==(const Command&) const = default;
};
void PrintTo(const Command& command, std::ostream* out);

// A command sink that keeps what arrives.
class FakeCommands : public IViewCommand {
 public:
  std::vector<Command> got;
  std::vector<Command> Take() { return std::exchange(got, {}); }

  int OnDelete(std::intptr_t, plat::LPARAM s) override { return Add(VCC_DELETE, s); }
  int OnCopy(std::intptr_t, plat::LPARAM s) override { return Add(VCC_COPY, s); }
  int OnPaste(std::intptr_t, plat::LPARAM s) override { return Add(VCC_PASTE, s); }
  int OnCut(std::intptr_t, plat::LPARAM s) override { return Add(VCC_CUT, s); }
  int OnClick(std::intptr_t, plat::LPARAM s) override { return Add(VCC_CLICK, s); }
  int OnOpen(std::intptr_t, plat::LPARAM s) override { return Add(VCC_OPEN, s); }
  int OnContextMenu(std::intptr_t, plat::LPARAM s) override { return Add(VCC_CONTEXT_MENU, s); }
  int OnKey(std::intptr_t, plat::LPARAM s) override { return Add(VCC_KEY, s); }
  int OnRename(std::intptr_t, plat::LPARAM s) override { return Add(VCC_RENAME, s); }
  int OnUpload(std::intptr_t, plat::LPARAM s) override { return Add(VCC_UPLOAD, s); }
  int OnCancelUpload(std::intptr_t, plat::LPARAM s) override { return Add(VCC_CANCEL_UPLOAD, s); }
  int OnCancelDownload(std::intptr_t, plat::LPARAM s) override { return Add(VCC_CANCEL_DOWNLOAD, s); }
  int OnSelectAll(std::intptr_t, plat::LPARAM s) override { return Add(VCC_SELECT_ALL, s); }
  int OnCommand20(std::intptr_t, plat::LPARAM s) override { return Add(VCC_COMMAND20, s); }
  int OnLostFocus(std::intptr_t, plat::LPARAM s) override { return Add(VCC_LOST_FOCUS, s); }
  int OnMoveItems(std::intptr_t, plat::LPARAM s) override { return Add(VCC_MOVE_ITEMS, s); }
  int OnCommand23(std::intptr_t, plat::LPARAM s) override { return Add(VCC_COMMAND23, s); }

 private:
  int Add(int code, plat::LPARAM second) {
    got.push_back({code, second});
    return 1;
  }
};

// A catalogue cache whose threads never start, over a Cache.db of the test's own.
class TestCache : public CCacheManager {
 public:
  explicit TestCache(plat::Clock& time, int type = 0) : CCacheManager(type, time) {}
  using CCacheManager::account;
  using CCacheManager::curFolderItem;
  using CCacheManager::database;
  using CCacheManager::folderGetter;
};

// A view window, view data over the test cache, a command sink and a rows painter bound to
// them. Show() fills the shown list and attaches the painter.
class PainterFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One item per letter: 'd' a folder, anything else a file; ids "I0", "I1", ...
  void Show(const std::string& kinds);
  // Clears the shown list.
  void ShowNothing();
  bool Attach();

  // Mouse input at document points, scroll position (0, 0) unless set.
  bool Down(POINT p, plat::UINT flags = 0) { return painter.OnLButtonDown(flags, sx, sy, p.x, p.y, nullptr); }
  bool Up(POINT p, plat::UINT flags = 0) { return painter.OnLButtonUp(flags, sx, sy, p.x, p.y, nullptr); }
  bool Move(POINT p) { return painter.OnMouseMove(sx, sy, p.x, p.y, nullptr); }
  bool Click(POINT p, plat::UINT flags = 0) {
    Down(p, flags);
    return Up(p, flags);
  }
  std::set<int> Selected() const { return painter.Selection(); }
  // Messages posted to the view window so far, taken from its queue.
  std::vector<plat::UINT> TakePosted();

  support::TempDir dir;
  support::ManualClock clock;
  TestCache cache{clock};
  CDataManager data{&cache};
  FakeCommands sink;
  RowsPainter painter;
  plat::HWND view = nullptr;
  int sx = 0;
  int sy = 0;
};

}  // namespace painter_test
