#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Cache/Manager/CCacheManager.h"
#include "DrawnTestSupport.h"
#include "PlugInContract/IApplication.h"
#include "TestListPainter.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/Tips/TipTextMetrics.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/ViewCommand.h"
#include "mfcctrl/ViewWnd/CViewBase.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace viewtest {

// A catalogue cache whose threads never start; the test fills its shown list.
class TestCache : public CCacheManager {
 public:
  TestCache(int kind, plat::Clock& time) : CCacheManager(kind, time) {}
  using CCacheManager::database;
  using CCacheManager::folderGetter;
  using CCacheManager::taskList;
};

// The view commands a painter reported: code and second argument.
struct Command {
  int code;
  plat::LPARAM second;
  bool operator==(const Command&) const = default;
};

class RecordingSink : public IViewCommand {
 public:
  std::vector<Command> seen;
  int OnDelete(std::intptr_t, plat::LPARAM s) override { return Note(VCC_DELETE, s); }
  int OnCopy(std::intptr_t, plat::LPARAM s) override { return Note(VCC_COPY, s); }
  int OnPaste(std::intptr_t, plat::LPARAM s) override { return Note(VCC_PASTE, s); }
  int OnCut(std::intptr_t, plat::LPARAM s) override { return Note(VCC_CUT, s); }
  int OnClick(std::intptr_t, plat::LPARAM s) override { return Note(VCC_CLICK, s); }
  int OnOpen(std::intptr_t, plat::LPARAM s) override { return Note(VCC_OPEN, s); }
  int OnContextMenu(std::intptr_t, plat::LPARAM s) override { return Note(VCC_CONTEXT_MENU, s); }
  int OnKey(std::intptr_t, plat::LPARAM s) override { return Note(VCC_KEY, s); }
  int OnRename(std::intptr_t, plat::LPARAM s) override { return Note(VCC_RENAME, s); }
  int OnUpload(std::intptr_t, plat::LPARAM s) override { return Note(VCC_UPLOAD, s); }
  int OnCancelUpload(std::intptr_t, plat::LPARAM s) override { return Note(VCC_CANCEL_UPLOAD, s); }
  int OnCancelDownload(std::intptr_t, plat::LPARAM s) override { return Note(VCC_CANCEL_DOWNLOAD, s); }
  int OnSelectAll(std::intptr_t, plat::LPARAM s) override { return Note(VCC_SELECT_ALL, s); }
  int OnCommand20(std::intptr_t, plat::LPARAM s) override { return Note(VCC_COMMAND20, s); }
  int OnLostFocus(std::intptr_t, plat::LPARAM s) override { return Note(VCC_LOST_FOCUS, s); }
  int OnMoveItems(std::intptr_t, plat::LPARAM s) override { return Note(VCC_MOVE_ITEMS, s); }
  int OnCommand23(std::intptr_t, plat::LPARAM s) override { return Note(VCC_COMMAND23, s); }
  // The commands other than clicks, which every press and release reports.
  std::vector<Command> Actions() const;

 private:
  int Note(int code, plat::LPARAM second) {
    seen.push_back({code, second});
    return 1;
  }
};

class RecordingApplication final : public IApplication {
 public:
  virtual ~RecordingApplication() = default;
  std::vector<int> codes;
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM, plat::LPARAM) override {
    codes.push_back(code);
    return 1;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

// 8 pixels per character, 20-pixel lines.
class FixedMetrics final : public ITipTextMetrics {
 public:
  plat::ui::SIZE Measure(const std::wstring& text, int, plat::UINT) override {
    return {static_cast<plat::LONG>(text.size()) * 8, 20};
  }
};

// A 400 x 300 view inside a recording host window over a list of items named by the test,
// with the test painter, the manual clock's timers and its own image cache.
class ViewTest : public drawntest::DrawnTest {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  explicit ViewTest(int cacheKind = 0) : cache(cacheKind, clock) {}
  void SetUp() override;
  void TearDown() override;
  // The view SetUp makes (and Inits).
  virtual std::unique_ptr<CViewBase> MakeView(const ViewBaseSetup& setup) {
    return std::make_unique<CViewBase>(setup);
  }

  // The window the view is made a child of.
  virtual plat::HWND ViewParent() { return host.GetSafeHwnd(); }

  // Shows the items (files unless the name ends in "/") and lets the painter take them.
  void ShowItems(const std::vector<std::wstring>& names);
  void ShowNumbered(int count);  // "item 0", "item 1", ...
  plat::HWND Hwnd() const { return view->GetSafeHwnd(); }
  plat::LRESULT Send(plat::UINT message, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0);
  void Mouse(plat::UINT message, int x, int y, plat::WPARAM flags = 0);
  void Click(int x, int y);
  void Key(plat::UINT vk);
  void Char(wchar_t ch);
  std::set<int> Selection() const { return painter.Selection(); }
  std::vector<drawntest::Seen> HostGot(plat::UINT message);
  plat::ui::Color PixelAt(int x, int y);

  FixedMetrics metrics;
  support::TempDir dir;
  support::ManualClock clock;
  support::FakeWindowTimers timers{clock};
  CImageCache images{clock};
  TestCache cache;
  CDataManager data{&cache};
  RecordingSink sink;
  RecordingApplication app;
  TestListPainter painter;
  drawntest::RecordingWindow host;
  std::unique_ptr<CViewBase> view;
};

}  // namespace viewtest
