#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <string>
#include <thread>

#include "http/httpx/HttpX.h"
#include "plat/Event.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "server/src/market/AdvertPicture.h"
#include "server/src/market/IMarket.h"
#include "service/ServiceEmulator.h"
#include "support/Emulator.h"
#include "support/FreshProcess.h"
#include "support/ManualClock.h"
#include "support/ProcessClockScope.h"
#include "support/TempHome.h"

namespace advert {

constexpr char kPictures[] = "/wvkk/pictures/";

std::wstring DemoW() { return plat::FromUtf8(ServiceTest::Emu().DemoAccount()); }

std::string PictureText(const std::string& name) { return "picture " + name + "\n"; }

// True once the emulator has had a request for path (within 20 s): a picture given up on is
// still fetched, and a test that gave up on one waits for it, so that it lands in its own
// journal and not in a later test's.
bool Requested(const std::string& path) {
  for (int i = 0; i < 400; ++i) {
    if (!ServiceTest::Requests(path).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// What the advert callback saw: the record, and the name of the thread it ran on and
// whether the pictures were on disk by then.
struct AdvertArrival {
  static void On(int result, const tagAdvertRet& record) {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    {
      std::lock_guard guard(lock);
      ret = result;
      advert = record;
      thread = name;
      onDisk = plat::FileExists(folder + "spring.png") && plat::FileExists(folder + "cloud.jpg");
    }
    done.Set();
  }
  static inline std::mutex lock;
  static inline int ret = 0;
  static inline tagAdvertRet advert;
  static inline std::string thread;
  static inline bool onDisk = false;
  static inline std::string folder;
  static inline plat::Event done{plat::Event::Mode::Auto};
};

class Adverts : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    SignInAs(Emu().DemoAccount(), "tok-advert");
    CAas::SetLoginType(0);
    CAas::SetTokenInfo(DemoW(), L"tok-advert", L"dev-ad");
    folder_ = dir_.Path() + "/";
    AdvertArrival::folder = folder_;
  }

  // Opens the application lock, whose session id goes to the configured hosts.
  static std::string OpenAppSession() {
    CAas::SetSafeBoxURL(CIConfig::GetConfigParam()->OSE_HTTPS + L"/devapp/ISafe");
    int status = 0;
    EXPECT_EQ(CAas::setAppPwd(L"1234", status), 0);
    EXPECT_EQ(CAas::appLogin(L"1234", status), 0);
    return plat::ToUtf8(CAas::GetAppSessionID());
  }

  // Adds an advert to the position through the emulator.
  static void AddAdvert(const std::string& pos, const std::string& title, const std::string& img) {
    PostHook("market-advert", "pos=" + pos + "&title=" + title + "&img=" + img);
  }

  std::wstring Folder() const { return plat::FromUtf8(folder_); }
  std::string File(const std::string& name) const { return support::ReadFile(folder_ + name); }

  support::TempDir dir_;
  std::string folder_;
};

// Synchronously each advert is listed and its picture saved under its URL's name; the
// session id goes only to the configured HTTPS host, never to plain HTTP or another host;
// adverts without a usable picture are listed all the same.
TEST_F(Adverts, PicturesAndCredentials) {
  const std::string session = OpenAppSession();
  ASSERT_FALSE(session.empty());
  const std::string plain = Emu().HttpBase() + kPictures + "plain.png";
  const std::string foreign = "https://localhost:" + std::to_string(Emu().HttpsPort()) + kPictures + "foreign.png";
  AddAdvert("2007", "plain", plain);
  AddAdvert("2007", "foreign", foreign);
  AddAdvert("2007", "none", "");
  AddAdvert("2007", "query", Emu().HttpsBase() + kPictures + "q.png%3Fv%3D1");
  tagAdvertRet ret;
  ASSERT_EQ(CIMarket::getAdvert({L"2007", L"-1", L"-1", Folder()}, ret, nullptr, nullptr), 0);
  EXPECT_EQ(ret.strResultCode, L"0");
  EXPECT_EQ(ret.totalCount, L"6");
  ASSERT_EQ(ret.vecAdvert.size(), 6u);
  EXPECT_EQ(ret.vecAdvert[0].title, L"Spring");
  EXPECT_EQ(ret.vecAdvert[2].imgUrl, plat::FromUtf8(plain));
  EXPECT_EQ(ret.vecAdvert[4].imgUrl, L"");
  EXPECT_EQ(File("spring.png").substr(0, PictureText("spring.png").size()), PictureText("spring.png"));
  EXPECT_EQ(File("cloud.jpg").substr(0, PictureText("cloud.jpg").size()), PictureText("cloud.jpg"));
  EXPECT_EQ(File("plain.png").substr(0, PictureText("plain.png").size()), PictureText("plain.png"));
  EXPECT_FALSE(plat::FileExists(folder_ + "q.png?v=1"));

  int pictures = 0;
  for (const support::JournalEntry& entry : Emu().Journal()) {
    if (entry.path.rfind(kPictures, 0) != 0) continue;
    ++pictures;
    const bool configured = entry.scheme == "https" && entry.Header("Host").rfind("127.0.0.1", 0) == 0;
    EXPECT_EQ(entry.Header("x-app-sessionid"), configured ? session : "") << entry.path;
    EXPECT_TRUE(entry.Header("Authorization").empty()) << entry.path;
    EXPECT_NE(entry.path, std::string(kPictures) + "q.png") << "a name that is no file name is not fetched";
  }
  EXPECT_GE(pictures, 3);
}

// An empty folder lists every advert and fetches nothing.
TEST_F(Adverts, EmptyFolder) {
  tagAdvertRet ret;
  ASSERT_EQ(CIMarket::getAdvert({L"2007", L"1", L"1", L""}, ret, nullptr, nullptr), 0);
  EXPECT_EQ(ret.totalCount, L"2");
  ASSERT_EQ(ret.vecAdvert.size(), 1u);
  EXPECT_EQ(Requests(std::string(kPictures) + "spring.png").size(), 0u);
}

// Asynchronously the engine thread only reads the reply: the pictures are fetched and the
// callback (never filed: the request carries its code) runs on the advert worker, with the
// caller's user data, once the pictures are on disk.
TEST_F(Adverts, AsyncOnTheWorker) {
  int tag = 0;
  tagAdvertRet ret;
  ASSERT_EQ(CIMarket::getAdvert({L"2007", L"-1", L"-1", Folder()}, ret, &AdvertArrival::On, &tag), 0);
  ASSERT_EQ(AdvertArrival::done.Wait(20000), plat::WAIT_OBJECT_0);
  std::lock_guard guard(AdvertArrival::lock);
  EXPECT_EQ(AdvertArrival::ret, 0);
  EXPECT_EQ(AdvertArrival::advert.vecAdvert.size(), 2u);
  EXPECT_EQ(AdvertArrival::advert.pUserData, &tag);
  EXPECT_EQ(AdvertArrival::thread, "AdvertPictures");
  EXPECT_TRUE(AdvertArrival::onDisk);
  EXPECT_TRUE(ret.vecAdvert.empty());
}

// A refused asynchronous request returns -1 and calls nothing back.
TEST_F(Adverts, AsyncRefused) {
  CHttpX::StopReq(1);
  tagAdvertRet ret;
  EXPECT_EQ(CIMarket::getAdvert({L"2007", L"-1", L"-1", Folder()}, ret, &AdvertArrival::On, nullptr), -1);
  CHttpX::StopReq(0);
  EXPECT_NE(AdvertArrival::done.Wait(0), plat::WAIT_OBJECT_0);
}

// A picture is waited for at most the limit, on the given clock: a stalled one is given up
// (the engine frees its task when the transfer ends), and a set stop sends nothing at all.
TEST_F(Adverts, PictureWaitIsBounded) {
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(std::string(kPictures) + "slow.png", 2000)));
  support::ManualClock clock;
  clock.AdvanceOnWaits();
  std::wstring path = Folder();
  EXPECT_FALSE(FetchAdvertPicture(HttpsUrl(std::string(kPictures) + "slow.png"), path,
                                  {clock, nullptr, CIMarket::kPictureWaitMs}));
  EXPECT_EQ(path, Folder() + L"slow.png");
  EXPECT_GE(clock.TickCount64(), 1000u + CIMarket::kPictureWaitMs);

  plat::Event stop(plat::Event::Mode::Manual, true);
  std::wstring stopped = Folder();
  EXPECT_FALSE(FetchAdvertPicture(HttpsUrl(std::string(kPictures) + "fast.png"), stopped,
                                  {plat::SystemClock(), &stop, CIMarket::kPictureWaitMs}));
  EXPECT_TRUE(Requests(std::string(kPictures) + "fast.png").empty());

  std::wstring fetched = Folder();
  EXPECT_TRUE(CIMarket::DownLoadFele(HttpsUrl(std::string(kPictures) + "fast.png"), fetched));
  EXPECT_EQ(File("fast.png").substr(0, PictureText("fast.png").size()), PictureText("fast.png"));
  EXPECT_TRUE(Requested(std::string(kPictures) + "slow.png"));
}

// The pictures of one reply take at most kAdvertJobMs in all: stalled ones use it up and
// the rest are given up unsent.
TEST_F(Adverts, AdvertJobIsBounded) {
  std::wstring reply = L"<result><resultCode>0</resultCode><advertInfos>";
  for (const char* name : {"stall1.png", "stall2.png", "stall3.png"}) {
    ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(std::string(kPictures) + name, 2000)));
    reply += L"<advertInfo><imgUrl>" + HttpsUrl(std::string(kPictures) + name) + L"</imgUrl></advertInfo>";
  }
  reply += L"</advertInfos></result>";
  support::ManualClock clock;
  clock.AdvanceOnWaits();
  tagAdvertRet ret;
  {
    support::ProcessClockScope scope(clock);
    EXPECT_EQ(CIMarket::ParseGetAdvert(reply, ret, Folder()), 0);
  }
  EXPECT_EQ(ret.vecAdvert.size(), 3u);
  EXPECT_EQ(clock.TickCount64(), 1000u + CIMarket::kAdvertJobMs);
  EXPECT_TRUE(Requested(std::string(kPictures) + "stall1.png"));
  EXPECT_TRUE(Requested(std::string(kPictures) + "stall2.png"));
  EXPECT_TRUE(Requests(std::string(kPictures) + "stall3.png").empty());
}

// Once the HTTP layer accepts no more requests, every picture fails at once and each
// advert is still listed.
TEST_F(Adverts, StoppedTransport) {
  const std::wstring reply = L"<result><resultCode>0</resultCode><advertInfos><advertInfo><imgUrl>" +
                             HttpsUrl(std::string(kPictures) + "a.png") + L"</imgUrl></advertInfo><advertInfo><imgUrl>" +
                             HttpsUrl(std::string(kPictures) + "b.png") + L"</imgUrl></advertInfo></advertInfos></result>";
  CHttpX::StopReq(1);
  tagAdvertRet ret;
  EXPECT_EQ(CIMarket::ParseGetAdvert(reply, ret, Folder()), 0);
  CHttpX::StopReq(0);
  EXPECT_EQ(ret.vecAdvert.size(), 2u);
  EXPECT_EQ(File("a.png"), "");
  EXPECT_TRUE(Requests(std::string(kPictures) + "a.png").empty());
}

// Once the worker is stopped, an advert reply still reaches its callback, at once and
// without pictures. In a fresh process: the worker is the process's and stays stopped.
TEST_F(Adverts, StoppedWorker) {
  support::InFreshProcess([&] {
    CIMarket::StopAdvertWorker(5000);
    tagAdvertRet ret;
    ASSERT_EQ(CIMarket::getAdvert({L"2007", L"-1", L"-1", Folder()}, ret, &AdvertArrival::On, nullptr), 0);
    ASSERT_EQ(AdvertArrival::done.Wait(20000), plat::WAIT_OBJECT_0);
    std::lock_guard guard(AdvertArrival::lock);
    EXPECT_EQ(AdvertArrival::advert.vecAdvert.size(), 2u);
    EXPECT_FALSE(AdvertArrival::onDisk);
    EXPECT_TRUE(Requests(std::string(kPictures) + "spring.png").empty());
  });
}

}  // namespace advert
