#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RssPage/CRssDlg.h"
#include "RssPageFakes.h"
#include "plat/skin/Skin.h"
#include "support/FakeWindowTimers.h"

// The page offscreen on the program's RssSkin, over fakes; clicks go to the form's elements
// as a user's would.
class RssPageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A left click in the middle of the named element.
  void Click(const wchar_t* name);
  // A message to the page, handled.
  plat::LRESULT Send(plat::UINT message, plat::WPARAM w, plat::LPARAM l);
  // A view event as the view sends it: {code, argument} and l.
  void ViewEvent(int code, plat::LPARAM l = 0);
  void Shot(const std::string& name);
  bool Visible(int which) const { return page->Controls().IsVisible(which); }
  bool Enabled(int which) const { return page->Controls().IsEnabled(which); }
  std::wstring Text(int which) const { return page->Controls().Text(which); }
  // One selected tile for the account.
  void SelectTile(const std::wstring& account, short subFlag, short shareLev = 0);
  // The account's tile opened: its folder shows a folder and a file.
  void EnterAccountFolders(const std::wstring& account);

  Journal journal;
  FakeHost host{journal};
  FakeCache cache{journal};
  FakeView view{journal, cache};
  FakeBar centreBar{journal, L"centre"};
  FakeBar mineBar{journal, L"mine"};
  FakePopups popups{journal};
  FakeShell shell{journal};
  support::ManualClock clock;
  support::FakeWindowTimers timers{clock};
  std::unique_ptr<plat::skin::Skin> skin;
  plat::ui::Window frame;  // the main window's place
  std::unique_ptr<CRssDlg> page;
};
