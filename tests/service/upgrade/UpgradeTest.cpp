#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "service/ServiceEmulator.h"
#include "codec/Md5.h"
#include "plat/Event.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "support/TempHome.h"
#include "upgrade/Upgrade.h"

namespace {

constexpr wchar_t kVersionKey[] = L"SOFTWARE\\Veltrane\\OrvaneMgr";

// Every report of the downloads, in order.
class Reports {
 public:
  static void Reset() {
    std::lock_guard guard(lock_);
    list_.clear();
  }
  static void Add(tagUpgradeProgress p) {
    std::lock_guard guard(lock_);
    list_.push_back(p);
  }
  static std::vector<tagUpgradeProgress> All() {
    std::lock_guard guard(lock_);
    return list_;
  }

 private:
  static inline std::mutex lock_;
  static inline std::vector<tagUpgradeProgress> list_;
};

std::wstring Text(const char16_t* units) {
  std::wstring text;
  for (; *units != 0; ++units) text += static_cast<wchar_t>(*units);
  return text;
}

std::string Package(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 253);
  return bytes;
}

class Upgrade : public ServiceTest {
 protected:
  static void SetUpTestSuite() {
    const tagConfigParam config = *CIConfig::GetConfigParam();
    CAas::StartUp();
    CAas::InitAas(L"", config.ThirdLoginHttps, config.ThirdLoginHttp, config.ThirdLoginHttps, 0);
  }
  static void TearDownTestSuite() { CAas::ShutDown(); }

  void SetUp() override {
    ServiceTest::SetUp();
    Reports::Reset();
    PostHook("aas-version", "");
    plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, kVersionKey, L"Version");
    plat::RemoveTree(plat::JoinPath(plat::DataDir(), "Upgrade"));
  }

  // Stores the package and has the version check offer it (with code and, when given, an
  // MD5 of its own), then runs the check: its result.
  int Offer(const std::string& name, const std::string& bytes, int code = 0, const std::string& range = "",
            std::string md5 = "") {
    const std::string published = PostHook("upgrade-package", "name=" + name + "&range=" + range, bytes);
    if (md5.empty()) md5 = published;
    PostHook("aas-version", "return=" + std::to_string(code),
             "<clientVersion><name>Orvanemgr</name><version>2.0</version><description>new</description><url>" +
                 plat::ToUtf8(PackageUrl(name)) + "</url><forceupdate>0</forceupdate><md5>" + md5 +
                 "</md5><size>" + std::to_string(bytes.size()) + "</size><updateMode>0</updateMode></clientVersion>");
    return Check();
  }

  int Check(tagCheckVersionRet* out = nullptr) {
    std::unique_ptr<CUpgrade> checker(CUpgrade::GetInstance(L"", L"", 0, nullptr, 0, nullptr, nullptr, L"", L"",
                                                            L"", L"", 0));
    std::wstring a, b;
    std::uint32_t size = 0;
    tagCheckVersionRet ret;
    const int result = checker->CheckVersion(a, b, size, ret);
    if (out != nullptr) *out = ret;
    return result;
  }

  static std::wstring PackageUrl(const std::string& name) { return HttpUrl("/upgrade/package/" + name); }
  std::string Target(const std::string& name = "pkg.bin") const { return dir_.File(name); }

  // Downloads the package into the target and waits for the object's end; DownLoadFile's
  // result.
  int Download(const std::string& name, std::int64_t expected, int tempFile = 0) {
    plat::Event done(plat::Event::Mode::Manual);
    CUpgrade* upgrade = CUpgrade::GetInstance(PackageUrl(name), plat::FromUtf8(Target()), tempFile, nullptr, 0,
                                              reinterpret_cast<void*>(&Reports::Add), &done, L"", L"", L"", L"", 0);
    const int result = upgrade->DownLoadFile(expected);
    EXPECT_EQ(done.Wait(20000), plat::WAIT_OBJECT_0);
    return result;
  }

  int LastState() const {
    auto all = Reports::All();
    return all.empty() ? 0 : all.back().nState;
  }

  support::TempDir dir_;
};

// The check: the installed version goes out, an offer is 1, a forced upgrade 2; the offer
// lands in versioninfo.xml.
TEST_F(Upgrade, VersionCheck) {
  plat::Registry::SetString(plat::HKEY_CURRENT_USER, kVersionKey, L"Version", L"3.1.0.7");
  EXPECT_EQ(Offer("a", Package(10)), 1);
  auto sent = Requests("/fernix/checkVersion.do");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].scheme, "https");
  EXPECT_NE(sent[0].body.find("<key>version</key><value>3.1.0.7</value>"), std::string::npos);
  EXPECT_NE(sent[0].body.find("<key>clientType</key><value>410</value>"), std::string::npos);
  std::string info;
  plat::ReadWholeFile(plat::JoinPath(plat::DataDir(), "Upgrade/temp/versioninfo.xml"), &info);
  const std::string md5 = PostHook("upgrade-package", "name=a", Package(10));
  EXPECT_EQ(info, "<versioninfo><version>2.0</version><url>" + plat::ToUtf8(PackageUrl("a")) +
                      "</url><size>10</size><md5>" + md5 +
                      "</md5><result>0</result><ClientVersion>2.0</ClientVersion></versioninfo>");
  EXPECT_EQ(Offer("a", Package(10), 9434), 2);
  EXPECT_EQ(Offer("a", Package(10), 9433), -1);
}

// No offer: -1 and no file; a missing version in the registry sends 1.0.0.0; a stale record
// handed in does not count when the exchange fails.
TEST_F(Upgrade, VersionCheckWithoutOffer) {
  PostHook("aas-version", "return=0", "<desc>current</desc>");
  tagCheckVersionRet ret;
  EXPECT_EQ(Check(&ret), -1);
  EXPECT_EQ(ret.bClientVersion, 0);
  EXPECT_FALSE(plat::FileExists(plat::JoinPath(plat::DataDir(), "Upgrade/temp/versioninfo.xml")));
  EXPECT_NE(Requests("/fernix/checkVersion.do")[0].body.find("<value>1.0.0.0</value>"), std::string::npos);

  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop("/fernix/checkVersion.do").Always()));
  std::unique_ptr<CUpgrade> checker(CUpgrade::GetInstance(L"", L"", 0, nullptr, 0, nullptr, nullptr, L"", L"", L"",
                                                          L"", 0));
  std::wstring a, b;
  std::uint32_t size = 0;
  tagCheckVersionRet stale;
  stale.strReturn = L"9434";
  stale.bClientVersion = 1;
  stale.url = L"http://elsewhere.example/evil.bin";
  stale.md5 = L"00";
  EXPECT_EQ(checker->CheckVersion(a, b, size, stale), -1);
  EXPECT_EQ(stale.url, L"");
}

// A whole download: progress reports, then one report of state 2 with the package in place.
TEST_F(Upgrade, WholeDownload) {
  const std::string bytes = Package(200000);
  ASSERT_EQ(Offer("whole", bytes), 1);
  EXPECT_EQ(Download("whole", -1), 1);
  auto reports = Reports::All();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front().nState, 1);
  EXPECT_EQ(reports.front().nTotalSize, bytes.size());
  EXPECT_EQ(reports.back().nState, 2);
  EXPECT_EQ(reports.back().nTotalSize, 0u);
  EXPECT_EQ(Text(reports.back().szFilePath), plat::FromUtf8(Target()));
  EXPECT_EQ(support::ReadFile(Target()), bytes);
}

// A target holding 300 of 1000 bytes asks for 300-999 and counts from 300.
TEST_F(Upgrade, Resume) {
  const std::string bytes = Package(1000);
  ASSERT_EQ(Offer("resume", bytes), 1);
  support::WriteFile(Target(), bytes.substr(0, 300));
  EXPECT_EQ(Download("resume", 1000), 1);
  auto sent = Requests("/upgrade/package/resume");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("Range"), "bytes=300-999");
  auto reports = Reports::All();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_GT(reports.front().nDownloadSize, 300u);
  EXPECT_EQ(reports.front().nTotalSize, 1000u);
  EXPECT_EQ(LastState(), 2);
  EXPECT_EQ(support::ReadFile(Target()), bytes);
}

// The reply to a ranged request decides: a 200 carrying the whole package starts the file
// over; a range that starts elsewhere, or a 200 with less than the whole package, ends the
// transfer and keeps the bytes on disk.
TEST_F(Upgrade, RangeReplies) {
  const std::string bytes = Package(1000);
  ASSERT_EQ(Offer("full", bytes, 0, "full"), 1);
  support::WriteFile(Target(), std::string(300, 'x'));
  EXPECT_EQ(Download("full", 1000), 1);
  EXPECT_EQ(LastState(), 2);
  EXPECT_EQ(support::ReadFile(Target()), bytes);

  Reports::Reset();
  ASSERT_EQ(Offer("shift", bytes, 0, "shift"), 1);
  support::WriteFile(Target(), bytes.substr(0, 300));
  EXPECT_EQ(Download("shift", 1000), 1);
  EXPECT_EQ(LastState(), 3);
  EXPECT_EQ(support::ReadFile(Target()), bytes.substr(0, 300));

  Reports::Reset();
  ASSERT_EQ(Offer("slice", bytes, 0, "slice200"), 1);
  EXPECT_EQ(Download("slice", 1000), 1);
  EXPECT_EQ(LastState(), 3);
  EXPECT_EQ(support::ReadFile(Target()), bytes.substr(0, 300));
}

// A package whose MD5 is not the offer's, or that no check offered, never finishes and is
// removed; in temporary-file mode the old target stays.
TEST_F(Upgrade, UnverifiedPackages) {
  const std::string bytes = Package(5000);
  ASSERT_EQ(Offer("bad", bytes, 0, "", std::string(32, 'A')), 1);
  EXPECT_EQ(Download("bad", -1), 1);
  EXPECT_EQ(LastState(), 3);
  EXPECT_EQ(Text(Reports::All().back().szText), L"升级包校验失败");
  EXPECT_FALSE(plat::FileExists(Target()));

  Reports::Reset();
  support::WriteFile(Target(), "old program");
  EXPECT_EQ(Download("bad", -1, 1), 1);
  EXPECT_EQ(LastState(), 3);
  EXPECT_EQ(support::ReadFile(Target()), "old program");
  std::vector<plat::DirEntry> entries;
  plat::ListDir(dir_.Path(), &entries);
  EXPECT_EQ(entries.size(), 1u);

  Reports::Reset();
  PostHook("upgrade-package", "name=unoffered", bytes);
  plat::RemoveFile(Target());
  EXPECT_EQ(Download("unoffered", -1), 1);
  EXPECT_EQ(LastState(), 3);
  EXPECT_FALSE(plat::FileExists(Target()));
}

// Temporary-file mode replaces the target with the verified package and leaves nothing
// else behind.
TEST_F(Upgrade, TemporaryFileReplacesTarget) {
  const std::string bytes = Package(3000);
  ASSERT_EQ(Offer("temp", bytes), 1);
  support::WriteFile(Target(), "old program");
  EXPECT_EQ(Download("temp", -1, 1), 1);
  EXPECT_EQ(LastState(), 2);
  EXPECT_EQ(support::ReadFile(Target()), bytes);
  std::vector<plat::DirEntry> entries;
  plat::ListDir(dir_.Path(), &entries);
  EXPECT_EQ(entries.size(), 1u);
}

// A complete file sends nothing and reports 2 once; an empty package too.
TEST_F(Upgrade, AlreadyComplete) {
  const std::string bytes = Package(700);
  ASSERT_EQ(Offer("done", bytes), 1);
  support::WriteFile(Target(), bytes);
  EXPECT_EQ(Download("done", 700), 1);
  ASSERT_EQ(Reports::All().size(), 1u);
  EXPECT_EQ(LastState(), 2);
  EXPECT_TRUE(Requests("/upgrade/package/done").empty());

  Reports::Reset();
  ASSERT_EQ(Offer("empty", ""), 1);
  plat::RemoveFile(Target());
  EXPECT_EQ(Download("empty", 0), 1);
  EXPECT_EQ(Reports::All().size(), 1u);
  EXPECT_EQ(LastState(), 2);
}

// A server that sends more than the package, with a length or in chunks, fills the file no
// further than the size the check offered; the bytes stay for a later resume.
TEST_F(Upgrade, OversizeReplyStopsAtThePackageSize) {
  const std::string bytes = Package(1000);
  ASSERT_EQ(Offer("huge", bytes), 1);
  for (const bool announce : {true, false}) {
    SCOPED_TRACE(announce ? "with a length" : "in chunks");
    Reports::Reset();
    plat::RemoveFile(Target());
    ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Oversize("/upgrade/package/huge", 3 << 20, announce)));
    EXPECT_EQ(Download("huge", -1), 1);
    EXPECT_EQ(LastState(), 3);
    EXPECT_EQ(support::ReadFile(Target()).size(), 1000u);
  }
}

// A failed transfer reports 3 and keeps the bytes for a later resume; a file that cannot
// be opened is 0 and reported.
TEST_F(Upgrade, Failures) {
  const std::string bytes = Package(1000);
  ASSERT_EQ(Offer("fail", bytes), 1);
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Status("/upgrade/package/fail", 503).Always()));
  support::WriteFile(Target(), bytes.substr(0, 100));
  EXPECT_EQ(Download("fail", 1000), 1);
  EXPECT_EQ(LastState(), 3);
  EXPECT_EQ(support::ReadFile(Target()), bytes.substr(0, 100));

  Reports::Reset();
  plat::Event done(plat::Event::Mode::Manual);
  CUpgrade* upgrade = CUpgrade::GetInstance(PackageUrl("fail"), plat::FromUtf8(dir_.File("missing/pkg.bin")), 0,
                                            nullptr, 0, reinterpret_cast<void*>(&Reports::Add), &done, L"", L"", L"",
                                            L"", 0);
  EXPECT_EQ(upgrade->DownLoadFile(-1), 0);
  EXPECT_TRUE(done.IsSet());
  EXPECT_EQ(Text(Reports::All().back().szText), L"打开文件失败");
}

// A path longer than the report's array is cut to fit, zero-terminated.
TEST_F(Upgrade, LongPathInReport) {
  const std::wstring path = plat::FromUtf8(dir_.File("missing/")) + std::wstring(400, L'p');
  plat::Event done(plat::Event::Mode::Manual);
  CUpgrade* upgrade = CUpgrade::GetInstance(PackageUrl("x"), path, 0, nullptr, 0,
                                            reinterpret_cast<void*>(&Reports::Add), &done, L"", L"", L"", L"", 0);
  EXPECT_EQ(upgrade->DownLoadFile(-1), 0);
  ASSERT_EQ(Reports::All().size(), 1u);
  EXPECT_EQ(Text(Reports::All()[0].szFilePath), path.substr(0, 259));
}

// The registry helpers read and write string values of existing keys only.
TEST(UpgradeRegistry, Values) {
  support::TempHome home;
  std::wstring value = L"kept";
  EXPECT_EQ(CUpgrade::GetRegKeyValue(value, plat::HKEY_CURRENT_USER, kVersionKey, L"Version"), 0);
  EXPECT_EQ(value, L"kept");
  EXPECT_EQ(CUpgrade::WriteRegKeyValue(plat::HKEY_CURRENT_USER, kVersionKey, L"Version", L"2.0"), 0);
  plat::Registry::CreateKey(plat::HKEY_CURRENT_USER, kVersionKey);
  EXPECT_EQ(CUpgrade::WriteRegKeyValue(plat::HKEY_CURRENT_USER, kVersionKey, L"Version", L"2.0"), 1);
  EXPECT_EQ(CUpgrade::GetRegKeyValue(value, plat::HKEY_CURRENT_USER, kVersionKey, L"Version"), 1);
  EXPECT_EQ(value, L"2.0");
}

// Stop closes the file: the transfer then ends as failed.
TEST_F(Upgrade, Stop) {
  ASSERT_EQ(Offer("slow", Package(1000)), 1);
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay("/upgrade/package/slow", 1000)));
  plat::Event done(plat::Event::Mode::Manual);
  CUpgrade* upgrade = CUpgrade::GetInstance(PackageUrl("slow"), plat::FromUtf8(Target()), 0, nullptr, 0,
                                            reinterpret_cast<void*>(&Reports::Add), &done, L"", L"", L"", L"", 0);
  ASSERT_EQ(upgrade->DownLoadFile(-1), 1);
  upgrade->Stop();
  ASSERT_EQ(done.Wait(20000), plat::WAIT_OBJECT_0);
  EXPECT_EQ(LastState(), 3);
}

// Reports go to the window by sent message when it has a message id; the callback is not
// called then. The waiting window thread serves the messages.
TEST_F(Upgrade, WindowReports) {
  constexpr plat::UINT kMessage = 0x8123;
  ASSERT_EQ(Offer("window", Package(2000)), 1);
  std::vector<int> states;
  plat::HWND window = plat::CreateWindow(L"Upgrade", L"", nullptr, [&](plat::HWND h, plat::UINT m, plat::WPARAM w,
                                                                        plat::LPARAM l) -> plat::LRESULT {
    if (m == kMessage) states.push_back(reinterpret_cast<const tagUpgradeProgress*>(w)->nState);
    return plat::DefWindowProc(h, m, w, l);
  });
  ASSERT_NE(window, nullptr);
  plat::Event done(plat::Event::Mode::Manual);
  CUpgrade* upgrade = CUpgrade::GetInstance(PackageUrl("window"), plat::FromUtf8(Target()), 0, window, kMessage,
                                            reinterpret_cast<void*>(&Reports::Add), &done, L"", L"", L"", L"", 0);
  ASSERT_EQ(upgrade->DownLoadFile(-1), 1);
  ASSERT_EQ(done.Wait(20000), plat::WAIT_OBJECT_0);
  plat::DestroyWindow(window);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back(), 2);
  EXPECT_TRUE(Reports::All().empty());
}

// The size of a remote package from a HEAD request.
TEST_F(Upgrade, RemoteSize) {
  PostHook("upgrade-package", "name=sized", Package(4321));
  EXPECT_EQ(CUpgrade::GetFileSize(PackageUrl("sized")), 4321);
  auto sent = Requests("/upgrade/package/sized");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "HEAD");
}

// Header texts to a map: names trimmed, values trimmed, later names win, no line break read
// as one line.
TEST(UpgradeHeaders, Split) {
  std::map<std::wstring, std::wstring> headers;
  EXPECT_EQ(CUpgrade::ConvertToHeaderType(L"A: 1\r\nB :2\r\nno colon\r\nA:  3 \r\n", headers), 0);
  EXPECT_EQ(headers, (std::map<std::wstring, std::wstring>{{L"A", L"3 "}, {L"B", L"2"}}));
  std::map<std::wstring, std::wstring> one;
  CUpgrade::ConvertToHeaderType(L"Range: bytes=1-2", one);
  EXPECT_EQ(one, (std::map<std::wstring, std::wstring>{{L"Range", L"bytes=1-2"}}));
}

}  // namespace
