/*
 * Checks how CViewCommand turns each call into a command record for its host window. The fixture
 * creates a real window whose procedure copies the records it receives, and Issue marks the time
 * spent inside a call. An arrival's mark therefore tells commands delivered during the call from
 * the upload, which is posted and needs the message queue to be pumped. The last test repeats the
 * calls after the host has been destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mfcctrl/View/CViewCommand.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "support/UiPump.h"

namespace {

// The record is held by value, because the one the message points to may be gone once the handler
// returns.
struct Arrival {
  ViewCommandMsg record;
  plat::LPARAM lParam = 0;
  bool duringCall = false;  // arrived while the command's caller was still inside it
};

// A host window that keeps a copy of every command record it gets and answers clicks with
// the argument plus one.
class ViewCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = plat::CreateWindow(L"ViewHost", L"", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      if (m != WM_VIEW_COMMAND) return plat::DefWindowProc(h, m, w, l);
      // An upload's record is the host's to free: read first, then freed.
      const ViewCommandMsg record = *reinterpret_cast<const ViewCommandMsg*>(w);
      if (record.code == VCC_UPLOAD) plat::AdoptRecord<ViewCommandMsg>(w);
      arrivals.push_back({record, l, inCall});
      // 77 is an answer the caller should not see: the other sent commands are expected to return
      // 1, so a host's answer passed on by mistake would show.
      return static_cast<plat::LRESULT>(record.code == VCC_CLICK ? record.argument + 1 : 77);
    });
    ASSERT_NE(host, nullptr);
    command = std::make_unique<CViewCommand>(host);
  }
  void TearDown() override {
    // A test may already have destroyed the host itself.
    if (plat::IsWindow(host)) plat::DestroyWindow(host);
  }

  // The two operands go through a member pointer so that one helper can issue any command. inCall
  // is true only while the command runs, and the window procedure copies it into each arrival.
  int Issue(int (IViewCommand::*op)(std::intptr_t, plat::LPARAM), std::intptr_t argument, plat::LPARAM second) {
    inCall = true;
    const int result = (command.get()->*op)(argument, second);
    inCall = false;
    return result;
  }

  plat::HWND host = nullptr;
  std::unique_ptr<IViewCommand> command;
  std::vector<Arrival> arrivals;
  bool inCall = false;
};

using Op = int (IViewCommand::*)(std::intptr_t, plat::LPARAM);

// passesSecond tells whether the host should get the call's second operand as lParam or 0 in its
// place.
struct SentCase {
  Op op;
  ViewCommandCode code;
  bool passesSecond;
};

const SentCase kSent[] = {
    {&IViewCommand::OnDelete, VCC_DELETE, false},
    {&IViewCommand::OnCopy, VCC_COPY, true},
    {&IViewCommand::OnPaste, VCC_PASTE, true},
    {&IViewCommand::OnCut, VCC_CUT, true},
    {&IViewCommand::OnOpen, VCC_OPEN, true},
    {&IViewCommand::OnContextMenu, VCC_CONTEXT_MENU, true},
    {&IViewCommand::OnKey, VCC_KEY, true},
    {&IViewCommand::OnRename, VCC_RENAME, true},
    {&IViewCommand::OnCancelUpload, VCC_CANCEL_UPLOAD, false},
    {&IViewCommand::OnCancelDownload, VCC_CANCEL_DOWNLOAD, false},
    {&IViewCommand::OnSelectAll, VCC_SELECT_ALL, true},
    {&IViewCommand::OnCommand20, VCC_COMMAND20, true},
    {&IViewCommand::OnLostFocus, VCC_LOST_FOCUS, true},
    {&IViewCommand::OnCommand23, VCC_COMMAND23, true},
};

// The host answers 77, yet each call must return 1. No messages are pumped here, so a command that
// was posted instead of sent would leave arrivals empty.
TEST_F(ViewCommandTest, SentCommandsArriveDuringTheCallWithTheirFields) {
  for (const SentCase& c : kSent) {
    arrivals.clear();
    EXPECT_EQ(Issue(c.op, 5, 0x41), 1) << c.code;
    ASSERT_EQ(arrivals.size(), 1u) << c.code;
    EXPECT_TRUE(arrivals[0].duringCall) << c.code;
    EXPECT_EQ(arrivals[0].record.code, c.code);
    EXPECT_EQ(arrivals[0].record.argument, 5) << c.code;
    EXPECT_EQ(arrivals[0].record.extra, 0) << c.code;
    EXPECT_EQ(arrivals[0].lParam, c.passesSecond ? 0x41 : 0) << c.code;
  }
}

TEST_F(ViewCommandTest, ClickReturnsTheHostsAnswer) {
  EXPECT_EQ(Issue(&IViewCommand::OnClick, 41, 3), 42);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].record.code, VCC_CLICK);
  EXPECT_EQ(arrivals[0].lParam, 3);
}

// The list's address fills both argument and extra, and the target's address travels as lParam.
// Only the addresses are compared.
TEST_F(ViewCommandTest, MoveItemsCarriesThePointerTwice) {
  std::vector<int> items{1, 2, 3};
  int target = 9;
  const auto list = reinterpret_cast<std::intptr_t>(&items);
  Issue(&IViewCommand::OnMoveItems, list, reinterpret_cast<plat::LPARAM>(&target));
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].record.code, VCC_MOVE_ITEMS);
  EXPECT_EQ(arrivals[0].record.argument, list);
  EXPECT_EQ(arrivals[0].record.extra, list);
  EXPECT_EQ(arrivals[0].lParam, reinterpret_cast<plat::LPARAM>(&target));
}

TEST_F(ViewCommandTest, UploadArrivesAfterTheCallerReturned) {
  EXPECT_EQ(Issue(&IViewCommand::OnUpload, 7, 8), 1);
  // Nothing may have arrived before the pump below runs.
  EXPECT_TRUE(arrivals.empty());
  ASSERT_TRUE(support::PumpUntil([this] { return !arrivals.empty(); }, 10000));
  EXPECT_FALSE(arrivals[0].duringCall);
  EXPECT_EQ(arrivals[0].record.code, VCC_UPLOAD);
  EXPECT_EQ(arrivals[0].record.argument, 7);
  EXPECT_EQ(arrivals[0].record.extra, 0);
  EXPECT_EQ(arrivals[0].lParam, 8);
}

TEST_F(ViewCommandTest, NothingArrivesOnceTheHostIsGone) {
  ASSERT_TRUE(plat::DestroyWindow(host));
  // A click on a living host would give 42, so 0 here shows that no host answered.
  EXPECT_EQ(Issue(&IViewCommand::OnClick, 41, 3), 0);
  for (const SentCase& c : kSent) Issue(c.op, 1, 2);
  Issue(&IViewCommand::OnMoveItems, 1, 2);
  Issue(&IViewCommand::OnUpload, 1, 2);  // the queue frees the record it could not post
  // Pumping gives a wrongly posted command the chance to arrive before the check.
  support::PumpPosted();
  EXPECT_TRUE(arrivals.empty());
}

}  // namespace
