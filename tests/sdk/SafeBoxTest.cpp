#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QuorelSdk/SdkSafeBox.h"
#include "QuorelSdk/SdkSetup.h"
#include "plat/Event.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "sdk/CallbackProbe.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"
#include "server/src/ilog/ILog.h"
#include "support/Emulator.h"

namespace {

constexpr char kSafeBoxPath[] = "/lumoraApp/devapp/ISafe";
constexpr char kBatchPath[] = "/lumoraApp/devapp/ILog";

// While set on a thread, thread creation from that thread fails as when the system has no
// room for another thread.
thread_local bool t_refuseThreads = false;

}  // namespace

// Every thread of this program is made here: the system's call, unless the calling thread
// refuses threads.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto system = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  if (t_refuseThreads) return EAGAIN;
  return system(thread, attr, start, arg);
}

namespace {

struct SafeBoxCall {
  int result = 0;
  int reply = 0;
  std::thread::id thread;
};

// What the safe-box callback received, in order.
class SafeBoxCalls {
 public:
  static void On(int result, int& reply) {
    std::lock_guard guard(lock_);
    calls_.push_back({result, reply, std::this_thread::get_id()});
    called_.Set();
  }
  static void Reset() {
    std::lock_guard guard(lock_);
    calls_.clear();
    called_.Reset();
  }
  static std::vector<SafeBoxCall> All() {
    std::lock_guard guard(lock_);
    return calls_;
  }
  // The first call since Reset, within 10 s.
  static bool Wait() { return called_.Wait(10000) == plat::WAIT_OBJECT_0; }

 private:
  static inline std::mutex lock_;
  static inline std::vector<SafeBoxCall> calls_;
  static inline plat::Event called_{plat::Event::Mode::Manual};
};

class SafeBoxTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    SafeBoxCalls::Reset();
  }

  // Runs one export and waits for its callback; what the callback got.
  static SafeBoxCall RunOne(const std::function<int()>& start) {
    SafeBoxCalls::Reset();
    EXPECT_EQ(start(), 0);
    EXPECT_TRUE(SafeBoxCalls::Wait());
    const std::vector<SafeBoxCall> calls = SafeBoxCalls::All();
    return calls.empty() ? SafeBoxCall{-99, -99, {}} : calls.front();
  }

  // The request element of the last safe-box request and the value of its child child.
  static std::pair<std::wstring, std::wstring> LastRequest(const wchar_t* child) {
    plat::XmlCursor xml = LastDocument(kSafeBoxPath);
    if (!xml.FindElem()) return {};
    const std::wstring root = xml.GetTagName();
    std::wstring value;
    if (child != nullptr && xml.FindChildElem(child)) value = xml.GetChildData();
    return {root, value};
  }
};

struct OperationCase {
  const char* name;
  std::function<int()> start;
  const wchar_t* root;
  const wchar_t* passwordElement;  // null: the request carries no password
  const wchar_t* password;
  int result;
  int reply;
};

// The five operations in a row against the service's lock: each reports the service's
// result code and status, and carries the password (as its digest) only where it has one.
TEST_F(SafeBoxTest, OperationsReportTheServicesResultAndStatus) {
  const auto cb = &SafeBoxCalls::On;
  constexpr int kWrongPassword = 9432;
  constexpr int kOneFailure = 1 << 16;
  const OperationCase cases[] = {
      {"no password yet", [&] { return GetSafeBoxPassword(cb); }, L"getAppPwd", nullptr, nullptr, 0, 0},
      {"set", [&] { return SetSafeBoxPassword(L"1234", cb); }, L"setAppPwd", L"newPwd", L"1234", 0, 1},
      {"password set", [&] { return GetSafeBoxPassword(cb); }, L"getAppPwd", nullptr, nullptr, 0, 1},
      {"log in", [&] { return LoginSafeBox(L"1234", cb); }, L"appLogin", L"pwd", L"1234", 0, 1},
      {"logged in", [&] { return GetSafeBoxLoginStatus(cb); }, L"getAppLoginStatus", nullptr, nullptr, 0, 1},
      {"log out", [&] { return LogoutSafeBox(cb); }, L"appLogout", nullptr, nullptr, 0, 0},
      {"logged out", [&] { return GetSafeBoxLoginStatus(cb); }, L"getAppLoginStatus", nullptr, nullptr, 0, 0},
      {"wrong password", [&] { return LoginSafeBox(L"4321", cb); }, L"appLogin", L"pwd", L"4321", kWrongPassword,
       kOneFailure},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SafeBoxCall call = RunOne(c.start);
    EXPECT_EQ(call.result, c.result);
    EXPECT_EQ(call.reply, c.reply);
    const auto [root, password] = LastRequest(c.passwordElement);
    EXPECT_EQ(root, c.root);
    if (c.password != nullptr) {
      EXPECT_EQ(password, CAas::LockPasswordDigest(c.password));
    }
  }
  EXPECT_EQ(Requests(kSafeBoxPath).size(), std::size(cases));
}

// The export returns before the service has answered; the callback follows on the worker,
// never on the caller's thread. An empty or missing password is sent as an empty one.
TEST_F(SafeBoxTest, ReturnsAtOnceAndCallsBackOnItsWorker) {
  constexpr int kNoPassword = 9433;
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kSafeBoxPath, 1500).Always()));
  for (const wchar_t* password : {L"", static_cast<const wchar_t*>(nullptr)}) {
    SCOPED_TRACE(password == nullptr ? "null" : "empty");
    SafeBoxCalls::Reset();
    ASSERT_EQ(LoginSafeBox(password, &SafeBoxCalls::On), 0);
    EXPECT_TRUE(SafeBoxCalls::All().empty());
    ASSERT_TRUE(SafeBoxCalls::Wait());
    const std::vector<SafeBoxCall> calls = SafeBoxCalls::All();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].result, kNoPassword);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(LastRequest(L"pwd").second, CAas::LockPasswordDigest(L""));
  }
}

// A request that cannot report or cannot run is refused with -1: nothing is sent and no
// callback follows (a request whose worker could not start is released, not leaked).
TEST_F(SafeBoxTest, RefusesWhatCannotRun) {
  const std::pair<const char*, std::function<int()>> cases[] = {
      {"null callback", [] { return LoginSafeBox(L"1234", nullptr); }},
      {"null callback, no password", [] { return GetSafeBoxLoginStatus(nullptr); }},
      {"no thread",
       [] {
         t_refuseThreads = true;
         const int result = SetSafeBoxPassword(L"1234", &SafeBoxCalls::On);
         t_refuseThreads = false;
         return result;
       }},
  };
  for (const auto& [name, start] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(start(), -1);
  }
  EXPECT_TRUE(SafeBoxCalls::All().empty());
  EXPECT_TRUE(NothingSentTo(kSafeBoxPath));
  // The next request runs as usual.
  EXPECT_EQ(RunOne([] { return GetSafeBoxPassword(&SafeBoxCalls::On); }).result, 0);
}

// A callback still busy for a while after it started, as a request under way would be.
plat::Event g_callbackStarted{plat::Event::Mode::Manual};
std::atomic<bool> g_callbackEnded{false};

void BusyCallback(int, int&) {
  g_callbackStarted.Set();
  plat::Event never{plat::Event::Mode::Manual};
  never.Wait(1200);
  g_callbackEnded = true;
}

// Shut-down waits, with a bound, for the safe-box workers: a worker still running when
// StopAllInstance starts has ended by the time it returns.
TEST_F(SafeBoxTest, ShutDownWaitsForWorkersUnderWay) {
  EXPECT_IN_FRESH_PROCESS([] {
    if (GetSafeBoxPassword(&BusyCallback) != 0) return false;
    if (g_callbackStarted.Wait(10000) != plat::WAIT_OBJECT_0) return false;
    StopAllInstance();
    return g_callbackEnded.load();
  }());
}

// Prepared records go out at once, asynchronously; the callback is filed under the
// operation's code and gets the service's result.
TEST_F(SafeBoxTest, RecordOprLogExSendsAndFilesItsCallback) {
  void* callback = CallbackProbe::Make<0>();
  ASSERT_EQ(RecordOprLogEx({{L"<key>Sdk.Now</key>"}}, CallbackProbe::As<0, RequestCallback<tagRecordOprLogExRet>>()),
            0);
  EXPECT_TRUE(CallbackProbe::WaitFor(callback, 0));
  EXPECT_EQ(Requests(kBatchPath).size(), 1u);
  EXPECT_NE(Bodies(kBatchPath).front().find("<key>Sdk.Now</key>"), std::string::npos);
  EXPECT_TRUE(CallbackProbe::Filed(callback));
}

// The raw bytes of text as UTF-16LE, as the queue file stores record texts.
std::string Utf16Le(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) bytes += {c, '\0'};
  return bytes;
}

// A behaviour record is queued for the batched upload whether the flag is set or clear,
// with its time fields set.
TEST_F(SafeBoxTest, RecordOprLogExAndXmlQueuesWhateverTheFlag) {
  CILog::StopWorkingThread();  // what is queued now stays in the queue file
  for (const bool flag : {true, false}) {
    tagUserBehaviorLog log;
    log.key = flag ? L"Sdk.FlagSet" : L"Sdk.FlagClear";
    EXPECT_EQ(RecordOprLogExAndXML(log, flag), 0);
    EXPECT_EQ(log.time.size(), 14u);
  }
  std::ifstream file(plat::JoinPath(plat::DataDir(), "OrvaneReport/Orvanemgr_Recode_File.dat"), std::ios::binary);
  const std::string queued((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(queued.find(Utf16Le("<key>Sdk.FlagSet</key>")), std::string::npos);
  EXPECT_NE(queued.find(Utf16Le("<key>Sdk.FlagClear</key>")), std::string::npos);
  EXPECT_TRUE(NothingSentTo(kBatchPath));
}

}  // namespace
