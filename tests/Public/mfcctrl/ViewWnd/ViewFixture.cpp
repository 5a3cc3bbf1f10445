/*
 * Builds a working view over a temporary folder, a real cache database and a recording host
 * window, and gives tests short ways to fill it and send it input. SetUp goes from files and
 * database to host, view and painter, each step using the ones before it; TearDown takes the view
 * down before its host. Input helpers all end in Send, while HostGot reads back what reached the
 * host.
 */
#include "ViewFixture.h"

#include <filesystem>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowStyles.h"

namespace viewtest {

std::vector<Command> RecordingSink::Actions() const {
  std::vector<Command> actions;
  for (const Command& command : seen) {
    if (command.code != VCC_CLICK) actions.push_back(command);
  }
  return actions;
}

void ViewTest::SetUp() {
  // The pictures go under the folder that becomes programDir below, so they are in place before
  // the view is made.
  std::filesystem::create_directories(dir.File("images/MyDocImg"));
  std::filesystem::create_directories(dir.File("images/ShareImg"));
  drawntest::WriteSolidImage(dir.File("images/MyDocImg/scrollbar.bmp"), 91, 39, plat::ui::RGB(160, 160, 160));
  // A still picture under the animation's name: every frame looks the same.
  drawntest::WriteSolidImage(dir.File("images/ShareImg/LoadingImg.gif"), 32, 32, plat::ui::RGB(255, 128, 0));
  ASSERT_TRUE(cache.database->Open(plat::FromUtf8(dir.File("Cache.db"))));
  ASSERT_TRUE(cache.database->CreateTables());
  ASSERT_TRUE(host.Make({100, 100, 100 + kWidth, 100 + kHeight}));

  ViewBaseSetup setup;
  setup.timers = &timers;
  setup.clock = &clock;
  setup.images = &images;
  setup.programDir = plat::FromUtf8(dir.Path());
  setup.renameMetrics = &metrics;
  setup.commands = &sink;
  setup.stagingFolder = dir.File("staging");
  view = MakeView(setup);
  // The default parent is the host's window, so the host has to be made before this call.
  ASSERT_TRUE(view->CreateEx(0, L"ViewBase", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE,
                             {0, 0, kWidth, kHeight}, ViewParent()));
  view->Init(host.GetSafeHwnd(), &data);
  view->SetApplication(&app);
  painter.SetViewData(&data);
  painter.SetCommandSink(&sink);
  painter.SetOwnerWindow(view.get());
  view->SetPainter(&painter);
  // Readiness comes last, once view, data and painter are joined; until then mouse and key input
  // does not reach the painter.
  data.SetReady(1);
}

void ViewTest::TearDown() {
  // TearDown also runs after a failed assertion in SetUp, when there may be no view yet.
  if (view) view->DestroyWindow();
  view.reset();
  host.DestroyWindow();
  drawntest::DrawnTest::TearDown();
}

void ViewTest::ShowItems(const std::vector<std::wstring>& names) {
  int serial = 0;
  for (const std::wstring& name : names) {
    const bool folder = name.ends_with(L"/");
    CacheItemPtr item = folder ? CacheItemPtr(std::make_unique<CacheFolder>()) : std::make_unique<CacheFile>();
    // Ids follow the order of the argument, not the shown order: "a.txt", "docs/" become id0 and
    // id1, the second a folder named "docs". Numbering restarts with each call, so a second call
    // in one test repeats ids.
    item->Id = L"id" + std::to_wstring(serial++);
    item->Name = folder ? name.substr(0, name.size() - 1) : name;
    item->ParentId = CDataManager::kRootId;
    cache.folderGetter->AdoptItem(std::move(item));
  }
  // The display list is rebuilt before the view reattaches, so that the view and painter take up
  // the new items.
  cache.folderGetter->RebuildDisplayList(false);
  ASSERT_TRUE(view->Reattach(true));
}

void ViewTest::ShowNumbered(int count) {
  std::vector<std::wstring> names;
  for (int i = 0; i < count; ++i) names.push_back(L"item " + std::to_wstring(i));
  ShowItems(names);
}

plat::LRESULT ViewTest::Send(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  return plat::SendMessage(Hwnd(), message, wParam, lParam);
}

void ViewTest::Mouse(plat::UINT message, int x, int y, plat::WPARAM flags) {
  Send(message, flags, plat::ui::MAKELPARAM(x, y));
}

void ViewTest::Click(int x, int y) {
  Mouse(plat::WM_LBUTTONDOWN, x, y, plat::ui::MK_LBUTTON);
  // The release carries no button flag, as the button is no longer held by then.
  Mouse(plat::WM_LBUTTONUP, x, y);
}

void ViewTest::Key(plat::UINT vk) { Send(plat::WM_KEYDOWN, vk, 1); }

void ViewTest::Char(wchar_t ch) { Send(plat::WM_CHAR, static_cast<plat::WPARAM>(ch), 1); }

std::vector<drawntest::Seen> ViewTest::HostGot(plat::UINT message) {
  // Posted messages wait in the queue, so they are delivered first; otherwise the host's record
  // would lack them.
  drawntest::PumpPosted();
  return host.Of(message);
}

plat::ui::Color ViewTest::PixelAt(int x, int y) {
  plat::ui::BufferDC shot(1, 1);
  plat::ui::RenderWindow(Hwnd(), shot);
  return shot.GetPixel(x, y);
}

}  // namespace viewtest
