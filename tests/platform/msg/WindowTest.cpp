#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "WindowThread.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"

using namespace msgtest;

namespace {

// Each test starts with a fresh queue on the test's own thread.
class MsgWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { DetachThreadQueue(); }
};

HWND MakeWindow(const wchar_t* cls, const wchar_t* title = L"", HWND parent = nullptr) {
  return CreateWindow(cls, title, parent, Quiet);
}

}  // namespace

// Every operation on a destroyed, never issued or null handle fails without touching it.
TEST_F(MsgWindowTest, DeadAndUnknownHandlesFailCleanly) {
  HWND dead = MakeWindow(L"Gone");
  ASSERT_TRUE(DestroyWindow(dead));
  for (HWND h : {dead, reinterpret_cast<HWND>(0xdeadbeef), static_cast<HWND>(nullptr)}) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(h));
    DWORD_PTR result = 7;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
    EXPECT_EQ(SendMessageTimeout(h, WM_USER, 0, 0, SMTO_NORMAL, 100, &result), 0);
    EXPECT_EQ(result, 7u);
    EXPECT_EQ(SetTimer(h, 1, 10), 0u);
    EXPECT_FALSE(KillTimer(h, 1));
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 0);
  }
}

// A handle value is never given out twice, even after its window is gone.
TEST_F(MsgWindowTest, HandlesAreNeverReused) {
  std::set<HWND> seen;
  for (int i = 0; i < 200; ++i) {
    HWND h = MakeWindow(L"Short");
    EXPECT_TRUE(seen.insert(h).second);
    DestroyWindow(h);
  }
}

// The user-data word keeps its value; Set answers the previous one; other indexes are 0.
TEST_F(MsgWindowTest, UserDataWordRoundTrips) {
  HWND h = MakeWindow(L"Data");
  EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 41), 0);
  EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, -2), 41);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), -2);
  EXPECT_EQ(SetWindowLongPtr(h, -4, 9), 0);
  EXPECT_EQ(GetWindowLongPtr(h, -4), 0);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), -2);
}

// FindWindow matches top-level windows by class and title, ignoring ASCII case; a null
// argument matches anything; children and dead windows are not found.
TEST_F(MsgWindowTest, FindWindowMatchesClassAndTitle) {
  HWND hidden = MakeWindow(L"WND_MSG_MGRUI");
  HWND main = MakeWindow(L"MainFrame", L"Cloud Box");
  MakeWindow(L"Child", L"Cloud Box", main);
  HWND gone = MakeWindow(L"Gone", L"x");
  DestroyWindow(gone);

  struct Case {
    const wchar_t* cls;
    const wchar_t* title;
    HWND expected;
  };
  const Case cases[] = {
      {L"WND_MSG_MGRUI", nullptr, hidden},
      {L"wnd_msg_mgrui", nullptr, hidden},
      {L"WND_MSG_MGRUI", L"", hidden},
      {L"WND_MSG_MGRU", nullptr, nullptr},
      {L"WND_MSG_MGRUIX", nullptr, nullptr},
      {nullptr, L"CLOUD BOX", main},
      {L"MainFrame", L"Cloud", nullptr},
      {L"Child", nullptr, nullptr},
      {L"Gone", nullptr, nullptr},
      {L"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.cls ? c.cls : L"(any)") << " / " << (c.title ? c.title : L"(any)"));
    EXPECT_EQ(FindWindow(c.cls, c.title), c.expected);
  }
  DestroyWindow(hidden);
  EXPECT_EQ(FindWindow(L"WND_MSG_MGRUI", nullptr), nullptr);
}

// A parent that is not a window, or an empty procedure, refuses creation.
TEST_F(MsgWindowTest, CreationNeedsALiveParentAndAProcedure) {
  HWND parent = MakeWindow(L"Parent");
  HWND child = MakeWindow(L"Child", L"", parent);
  EXPECT_EQ(GetParent(child), parent);
  DestroyWindow(parent);
  EXPECT_TRUE(IsWindow(child));  // children are not destroyed with the parent
  EXPECT_EQ(MakeWindow(L"Orphan", L"", parent), nullptr);
  EXPECT_EQ(CreateWindow(L"NoProc", L"", nullptr, WindowProcedure{}), nullptr);
}

// WM_CREATE carries the creation parameter; answering -1 destroys the window at once.
TEST_F(MsgWindowTest, CreateMessageCanRefuseTheWindow) {
  std::vector<UINT> seen;
  LPARAM createParam = 0;
  auto refuse = [&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    seen.push_back(m);
    if (m == WM_CREATE) createParam = l;
    return m == WM_CREATE ? -1 : 0;
  };
  EXPECT_EQ(CreateWindow(L"Refused", L"", nullptr, refuse, 1234), nullptr);
  EXPECT_EQ(createParam, 1234);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
  EXPECT_EQ(FindWindow(L"Refused", nullptr), nullptr);
}

// During WM_DESTROY the window still exists and cannot be destroyed a second time.
TEST_F(MsgWindowTest, DestroyIsNotReentrant) {
  BOOL aliveInDestroy = FALSE;
  BOOL secondDestroy = TRUE;
  auto proc = [&](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_DESTROY) {
      aliveInDestroy = IsWindow(h);
      secondDestroy = DestroyWindow(h);
    }
    return 0;
  };
  HWND h = CreateWindow(L"Once", L"", nullptr, proc);
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_TRUE(aliveInDestroy);
  EXPECT_FALSE(secondDestroy);
  EXPECT_FALSE(IsWindow(h));
}

// The default procedure closes a window by destroying it.
TEST_F(MsgWindowTest, DefaultProcedureDestroysOnClose) {
  HWND h = CreateWindow(L"Closable", L"", nullptr, DefWindowProc);
  EXPECT_EQ(SendMessage(h, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(h));
}

// DestroyWindow from another thread runs WM_DESTROY on the owner thread and returns after
// the handle is gone.
TEST_F(MsgWindowTest, DestroyFromAnotherThreadRunsOnTheOwner) {
  std::atomic<DWORD> destroyedOn{0};
  WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_DESTROY) destroyedOn = GetCurrentThreadSerial();
    return 0;
  }});
  EXPECT_TRUE(DestroyWindow(owner.Window()));
  EXPECT_EQ(destroyedOn.load(), owner.Serial());
  EXPECT_FALSE(IsWindow(owner.Window()));
}

// A thread's windows go when the thread ends, without a WM_DESTROY to their procedures.
TEST_F(MsgWindowTest, ThreadEndRemovesItsWindows) {
  std::atomic<int> destroys{0};
  HWND h = nullptr;
  {
    WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                          if (m == WM_DESTROY) ++destroys;
                          return 0;
                        },
                        .body = [] {}});
    h = owner.Window();
    ASSERT_TRUE(owner.Join());
  }
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(FindWindow(L"TestWindow", nullptr), nullptr);
  EXPECT_EQ(destroys.load(), 0);
}
