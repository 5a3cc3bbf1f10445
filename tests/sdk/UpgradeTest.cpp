#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QuorelSdk/SdkUpgrade.h"
#include "plat/Event.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"
#include "server/src/login/Login.h"
#include "service/LogFixture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

constexpr std::uint64_t kStallMs = 120000;
constexpr char kStallLine[] = "no progress for 120000 ms";

// The reports of the downloads in order, and an event set by the last one (2 or 3).
class Reports {
 public:
  static void Reset() {
    std::lock_guard guard(lock_);
    states_.clear();
    ended_.Reset();
  }
  static void Add(tagUpgradeProgress progress) {
    {
      std::lock_guard guard(lock_);
      states_.push_back(progress.nState);
      if (progress.nState == 1 && advancePerReport_ != 0) clock_->Advance(advancePerReport_);
    }
    if (progress.nState != 1) ended_.Set();
  }
  static std::vector<int> States() {
    std::lock_guard guard(lock_);
    return states_;
  }
  static bool AwaitEnd() { return ended_.Wait(20000) == plat::WAIT_OBJECT_0; }
  // Each progress report moves clock on by ms (0: not at all).
  static void AdvanceOnReports(support::ManualClock* clock, std::uint64_t ms) {
    std::lock_guard guard(lock_);
    clock_ = clock;
    advancePerReport_ = ms;
  }

 private:
  static inline std::mutex lock_;
  static inline std::vector<int> states_;
  static inline plat::Event ended_{plat::Event::Mode::Manual};
  static inline support::ManualClock* clock_ = nullptr;
  static inline std::uint64_t advancePerReport_ = 0;
};

// A manual clock as the process's clock for a scope. It outlives every test (a download
// that the export stopped waiting for may still read it), and on leaving the scope it moves
// far on, so that a wait begun on it meanwhile ends and the next one takes the real clock.
class ManualProcessClock {
 public:
  ManualProcessClock() { plat::SetProcessClock(&Clock()); }
  ~ManualProcessClock() {
    plat::SetProcessClock(nullptr);
    Clock().Advance(24ull * 3600 * 1000);
  }
  ManualProcessClock(const ManualProcessClock&) = delete;
  ManualProcessClock& operator=(const ManualProcessClock&) = delete;

  static support::ManualClock& Clock() {
    static auto* clock = new support::ManualClock();
    return *clock;
  }
};

std::string Package(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 11 % 251);
  return bytes;
}

class UpgradeTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    Reports::Reset();
  }

  // Stores the package (range: the emulator's answer to ranged requests) and has a version
  // check through the export offer it, as a download needs.
  void Offer(const std::string& name, const std::string& bytes, const std::string& range = "") {
    const std::string md5 = PostHook("upgrade-package", "name=" + name + "&range=" + range, bytes);
    PostHook("aas-version", "return=0",
             "<clientVersion><name>Orvanemgr</name><version>2.0</version><url>" + plat::ToUtf8(PackageUrl(name)) +
                 "</url><forceupdate>0</forceupdate><md5>" + md5 + "</md5><size>" + std::to_string(bytes.size()) +
                 "</size><updateMode>0</updateMode></clientVersion>");
    std::wstring unused1, unused2;
    std::uint32_t size = 0;
    tagCheckVersionRet ret;
    ASSERT_EQ(CheckVersion(unused1, unused2, size, ret), 1);
    EXPECT_EQ(size, bytes.size());
  }

  static std::wstring PackageUrl(const std::string& name) { return HttpUrl("/upgrade/package/" + name); }
  static std::string PackagePath(const std::string& name) { return "/upgrade/package/" + name; }
  std::string Target() const { return dir_.File("pkg.bin"); }

  int Download(const std::string& name, std::int64_t expected, int wait, int replace = 0,
               const std::string& target = "", plat::HWND window = nullptr, std::uint32_t message = 0) {
    return UpgradeDownLoadFile(PackageUrl(name), plat::FromUtf8(target.empty() ? Target() : target), replace, window,
                               message, reinterpret_cast<void*>(&Reports::Add), expected, wait, L"", L"", L"", L"", 0);
  }

  support::TempDir dir_;
};

// A waiting download resumes a partial target with a range and returns 1 once the package
// is complete and verified.
TEST_F(UpgradeTest, WaitingDownloadResumesWithRange) {
  const std::string bytes = Package(1000);
  Offer("resume", bytes);
  support::WriteFile(Target(), bytes.substr(0, 300));
  EXPECT_EQ(Download("resume", 1000, 1), 1);
  auto sent = Requests(PackagePath("resume"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("Range"), "bytes=300-999");
  EXPECT_EQ(support::ReadFile(Target()), bytes);
  ASSERT_FALSE(Reports::States().empty());
  EXPECT_EQ(Reports::States().back(), 2);
}

// The reply to a resumed request decides the waiting result: a 206 at the right place or a
// 200 with the whole package complete it; a 200 with anything else, or a range that starts
// elsewhere, is refused and the partial file stays as it was.
TEST_F(UpgradeTest, ReplyToRangedRequest) {
  const std::string bytes = Package(1000);
  const struct {
    const char* range;
    int result;
    bool complete;
  } cases[] = {{"", 1, true}, {"full", 1, true}, {"slice200", 0, false}, {"shift", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const std::string name = std::string("ranged") + c.range;
    Offer(name, bytes, c.range);
    support::WriteFile(Target(), bytes.substr(0, 400));
    EXPECT_EQ(Download(name, 1000, 1), c.result);
    EXPECT_EQ(Requests(PackagePath(name)).at(0).Header("Range"), "bytes=400-999");
    EXPECT_EQ(support::ReadFile(Target()), c.complete ? bytes : bytes.substr(0, 400));
  }
}

// The replace flag writes a new temporary file from its first byte, whatever the target
// holds, and puts it in the target's place.
TEST_F(UpgradeTest, ReplaceStartsNewFile) {
  const std::string bytes = Package(1000);
  Offer("fresh", bytes);
  support::WriteFile(Target(), bytes.substr(0, 300));
  EXPECT_EQ(Download("fresh", 1000, 1, 1), 1);
  EXPECT_EQ(Requests(PackagePath("fresh")).at(0).Header("Range"), "bytes=0-999");
  EXPECT_EQ(support::ReadFile(Target()), bytes);
  std::vector<plat::DirEntry> entries;
  plat::ListDir(dir_.Path(), &entries);
  EXPECT_EQ(entries.size(), 1u);
}

// A target that already holds the package: 1 without a request.
TEST_F(UpgradeTest, CompleteTargetSendsNothing) {
  const std::string bytes = Package(700);
  Offer("done", bytes);
  support::WriteFile(Target(), bytes);
  EXPECT_EQ(Download("done", 700, 1), 1);
  EXPECT_TRUE(Requests(PackagePath("done")).empty());
  EXPECT_EQ(Reports::States(), std::vector<int>{2});
}

// A target that cannot be opened: 1 at once without the wait flag (the failure is reported),
// 0 at once with it, not after a stall.
TEST_F(UpgradeTest, TargetThatCannotBeOpened) {
  Offer("nowhere", Package(100));
  const std::string target = dir_.File("missing/pkg.bin");
  const std::size_t stalls = Count(SdkLog(), kStallLine);
  for (const int wait : {0, 1}) {
    SCOPED_TRACE(wait);
    Reports::Reset();
    EXPECT_EQ(Download("nowhere", 100, wait, 0, target), wait == 0 ? 1 : 0);
    EXPECT_EQ(Reports::States(), std::vector<int>{3});
  }
  EXPECT_TRUE(Requests(PackagePath("nowhere")).empty());
  EXPECT_EQ(Count(SdkLog(), kStallLine), stalls);
}

// A transfer that makes no progress for the stall period ends the wait with 0 and a log
// line; the download goes on alone and still ends.
TEST_F(UpgradeTest, StallEndsTheWait) {
  Offer("stalled", Package(1000));
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(PackagePath("stalled"), 3000)));
  {
    ManualProcessClock scope;
    std::atomic<bool> returned{false};
    std::thread advancer([&] {
      while (!returned) {
        ManualProcessClock::Clock().Advance(1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    EXPECT_EQ(Download("stalled", 1000, 1), 0);
    returned = true;
    advancer.join();
    EXPECT_TRUE(Reports::AwaitEnd());
  }
  EXPECT_NE(SdkLog().find(kStallLine), std::string::npos);
}

// The bound is on a pause, not on the whole transfer: a download whose reports come
// closer than the stall period completes however long it runs in all.
TEST_F(UpgradeTest, SteadyProgressOutlastsTheStallPeriod) {
  const std::string bytes = Package(400000);
  Offer("long", bytes);
  {
    ManualProcessClock scope;
    const std::uint64_t start = ManualProcessClock::Clock().TickCount64();
    Reports::AdvanceOnReports(&ManualProcessClock::Clock(), kStallMs * 3 / 4);
    EXPECT_EQ(Download("long", -1, 1), 1);
    Reports::AdvanceOnReports(nullptr, 0);
    EXPECT_GT(ManualProcessClock::Clock().TickCount64() - start, kStallMs * 2);
  }
  EXPECT_EQ(support::ReadFile(Target()), bytes);
}

// A waiting download from a thread whose window receives the reports: the thread serves
// them while it waits.
TEST_F(UpgradeTest, WaitingThreadServesItsWindow) {
  constexpr std::uint32_t kMessage = 0x8124;
  Offer("window", Package(3000));
  std::vector<int> states;
  plat::HWND window =
      plat::CreateWindow(L"UpgradeSdk", L"", nullptr, [&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        if (m == kMessage) {
          states.push_back(reinterpret_cast<const tagUpgradeProgress*>(w)->nState);
        }
        return plat::DefWindowProc(h, m, w, l);
      });
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Download("window", -1, 1, 0, "", window, kMessage), 1);
  plat::DestroyWindow(window);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back(), 2);
  EXPECT_TRUE(Reports::States().empty());
}

// The size of a remote package comes from a HEAD request.
TEST_F(UpgradeTest, RemoteSize) {
  PostHook("upgrade-package", "name=sized", Package(4321));
  EXPECT_EQ(GetDownLoadFileSize(PackageUrl("sized")), 4321);
  EXPECT_EQ(Requests(PackagePath("sized")).at(0).method, "HEAD");
}

// The user's rank goes to the cloud service over HTTPS, synchronously into the record or
// through the callback with the user data.
TEST_F(UpgradeTest, UserRankOverHttps) {
  using Ranked = Delivered<UserRankInfo>;
  constexpr char kRankPath[] = "/lumoraApp/devapp/oxel_BRZRank.IRank";
  const std::wstring account = plat::FromUtf8(Emu().DemoAccount());
  SignInAs(Emu().DemoAccount(), "tok-rank");
  CAas::SetTokenInfo(account, L"tok-rank", L"dev-1");
  UserRankInfo info;
  ASSERT_EQ(GetUserRankInfo(account, info, nullptr, nullptr), 0);
  EXPECT_GE(info.level, 1);
  EXPECT_EQ(info.nextExp, info.level * 100);
  Ranked::Reset();
  int tag = 0;
  UserRankInfo untouched{7, 7, 7, 7};
  ASSERT_EQ(GetUserRankInfo(account, untouched, AsCallback(&Ranked::OnWithData), &tag), 0);
  EXPECT_EQ(untouched.exp, 7);
  ASSERT_TRUE(Ranked::Wait());
  EXPECT_EQ(Ranked::Result(), 0);
  EXPECT_EQ(Ranked::Last().nextExp, info.nextExp);
  EXPECT_EQ(Ranked::UserData(), &tag);
  auto sent = Requests(kRankPath);
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& request : sent) EXPECT_EQ(request.scheme, "https");
}

// Account creation returns -1 whatever the outcome: synchronously the outcome is in the
// record, with a callback only there; the request goes over HTTPS.
TEST_F(UpgradeTest, CreateUserOutcomes) {
  using Created = Delivered<ResultOfCreateUser>;
  constexpr wchar_t kNumber[] = L"13500000017";
  tagGetDyncPasswdRet sent;
  ASSERT_EQ(CLogin::getLoginInstance()->getDyncPasswd({kNumber, L"", L"", L""}, sent, nullptr, nullptr), 0);
  const std::wstring code = plat::FromUtf8(Hook("code", "kind=dync&key=" + plat::ToUtf8(kNumber)));
  ResultOfCreateUser wrong;
  EXPECT_EQ(CreateUser(kNumber, code + L"9", L"Pass1234", L"1", &wrong, nullptr, nullptr), -1);
  EXPECT_EQ(wrong.strReturnCode, L"9103");
  ResultOfCreateUser made;
  EXPECT_EQ(CreateUser(kNumber, code, L"Pass1234", L"1", &made, nullptr, nullptr), -1);
  EXPECT_EQ(made.strReturnCode, L"0");
  EXPECT_EQ(made.strDesc, L"success");

  Created::Reset();
  int tag = 0;
  ResultOfCreateUser untouched{L"kept", L"as it was"};
  EXPECT_EQ(CreateUser(kNumber, L"1", L"Pass1234", L"1", &untouched, AsCallback(&Created::OnWithData), &tag), -1);
  ASSERT_TRUE(Created::Wait());
  EXPECT_EQ(Created::Result(), 9103);
  EXPECT_EQ(Created::UserData(), &tag);
  EXPECT_EQ(untouched.strReturnCode, L"kept");
  EXPECT_EQ(untouched.strDesc, L"as it was");
  EXPECT_EQ(CreateUser(kNumber, L"1", L"Pass1234", L"1", nullptr, nullptr, nullptr), -1);
  auto requests = Requests("/fernix/createUser.do");
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) EXPECT_EQ(request.scheme, "https");
}

// Password changes return 1 whether the server agrees or refuses, with its answer copied
// into the record; asynchronously the answer comes through the callback. A missing record
// is 0 and sends nothing.
TEST_F(UpgradeTest, PasswordChanges) {
  using Changed = Delivered<ResultOfModifyPwd>;
  constexpr wchar_t kNumber[] = L"13500000027";
  auto* login = CLogin::getLoginInstance();
  tagGetDyncPasswdRet sent;
  ASSERT_EQ(login->getDyncPasswd({kNumber, L"", L"", L""}, sent, nullptr, nullptr), 0);
  std::wstring code = plat::FromUtf8(Hook("code", "kind=dync&key=" + plat::ToUtf8(kNumber)));
  ResultOfCreateUser made;
  CreateUser(kNumber, code, L"Pass1234", L"1", &made, nullptr, nullptr);
  ASSERT_EQ(made.strReturnCode, L"0");

  ResultOfModifyPwd refused;
  EXPECT_EQ(PcModifyPwd(kNumber, L"0", L"nope", L"Other123", &refused, nullptr, nullptr), 1);
  EXPECT_EQ(refused.strResultCode, L"9432");
  EXPECT_EQ(refused.strDesc, L"wrong password");
  ResultOfModifyPwd changed;
  EXPECT_EQ(PcModifyPwd(kNumber, L"0", L"Pass1234", L"Other123", &changed, nullptr, nullptr), 1);
  EXPECT_EQ(changed.strResultCode, L"0");

  ASSERT_EQ(login->getDyncPasswd({kNumber, L"", L"", L""}, sent, nullptr, nullptr), 0);
  code = plat::FromUtf8(Hook("code", "kind=dync&key=" + plat::ToUtf8(kNumber)));
  Changed::Reset();
  int tag = 0;
  ResultOfModifyPwd queued{L"stale", L"stale"};
  EXPECT_EQ(ModifyPwd(kNumber, code, L"Third123", &queued, AsCallback(&Changed::OnWithData), &tag), 1);
  EXPECT_TRUE(queued.strResultCode.empty());
  ASSERT_TRUE(Changed::Wait());
  EXPECT_EQ(Changed::Result(), 0);
  EXPECT_EQ(Changed::UserData(), &tag);
  ResultOfModifyPwd used;
  EXPECT_EQ(ModifyPwd(kNumber, code, L"Fourth123", &used, nullptr, nullptr), 1);
  EXPECT_EQ(used.strResultCode, L"9439");

  const std::size_t before = Requests("/fernix/pcmodifyPWD.do").size() + Requests("/fernix/modifyPWD.do").size();
  EXPECT_EQ(PcModifyPwd(kNumber, L"0", L"Third123", L"x", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ModifyPwd(kNumber, code, L"x", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Requests("/fernix/pcmodifyPWD.do").size() + Requests("/fernix/modifyPWD.do").size(), before);
}

// A raw request: an empty method is the engine's default, GET without a body and POST with
// one (refused here by the server); the reply's body and headers come back.
TEST_F(UpgradeTest, RawRequestMethods) {
  const std::string md5 = PostHook("upgrade-package", "name=raw", Package(64));
  const std::wstring url = HttpUrl("/upgrade/package/raw.md5");
  std::wstring body, headers;
  std::string bytes;
  EXPECT_EQ(SendMsg(url, L"", L"", "", body, headers, bytes), 0);
  EXPECT_EQ(body, plat::FromUtf8(md5));
  EXPECT_EQ(bytes, md5);
  EXPECT_NE(headers.find(L"200"), std::wstring::npos);
  std::wstring postBody, postHeaders;
  std::string postBytes;
  EXPECT_NE(SendMsg(url, L"", L"", "x=1", postBody, postHeaders, postBytes), 0);
  auto sent = Requests("/upgrade/package/raw.md5");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[1].method, "POST");
  EXPECT_EQ(sent[1].body, "x=1");
}

}  // namespace
