#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/VersionCheck.h"
#include "plat/Text.h"

namespace {

// Answers the version request with a prepared reply and keeps the request.
class FakeSource final : public IVersionSource {
 public:
  tagCheckVersionRet reply;
  tagCheckVersionReq asked;
  int CheckClientVersion(const tagCheckVersionReq& req, tagCheckVersionRet& ret) override {
    asked = req;
    ret = reply;
    return 0;
  }
};

// Records what the decision does to the tray, the dialogs and the box.
class FakeHost final : public IUpgradeHost {
 public:
  std::vector<std::string> journal;
  int badge = 0;
  bool loginVisible = true;
  bool softAllowed = true;
  int softResult = 0;
  bool upgradeVisible = false;
  bool startResult = true;

  void ShowRestrictedBox(const std::wstring& text, const std::wstring&) override {
    journal.push_back("box " + plat::ToUtf8(text));
  }
  void SetVersionChecking(bool on) override { journal.push_back(on ? "checking on" : "checking off"); }
  int UpgradeBadge() override { return badge; }
  void SetUpgradeBadge(int b) override {
    badge = b;
    journal.push_back("badge " + std::to_string(b));
  }
  void HideTrayIcon() override { journal.push_back("tray hide"); }
  bool LoginDialogVisible() override { return loginVisible; }
  void ShowLoginDialog(bool show) override {
    loginVisible = show;
    journal.push_back(show ? "login show" : "login hide");
  }
  bool SoftVersionDlgAllowed() override { return softAllowed; }
  int ShowSoftVersionDlg(const std::wstring& version) override {
    journal.push_back("soft '" + plat::ToUtf8(version) + "'");
    return softResult;
  }
  bool IsUpgradeDlgVisible() override { return upgradeVisible; }
  bool StartUpgradeDlg(const tagCheckVersionRet&, int flags, bool chose) override {
    journal.push_back("upgrade " + std::to_string(flags) + (chose ? " chose" : ""));
    return startResult;
  }
};

tagCheckVersionRet Reply(const wchar_t* code, bool newer, const wchar_t* url = L"",
                         const wchar_t* version = L"2.0.0.1") {
  tagCheckVersionRet r;
  r.strReturn = code;
  r.bClientVersion = newer ? 1 : 0;
  r.version = version;
  r.url = url;
  return r;
}

struct DecisionCase {
  const char* name;
  tagCheckVersionRet reply;
  int flags;
  int badge;           // before
  int softResult;
  bool upgradeVisible;
  bool startResult;
  bool end;            // the client must end
  std::vector<std::string> journal;
};

// The decision for each reply and flag: the box and end for a refused version without an
// address, the forced upgrade with one, the offer on request, the badge, and the log-in
// dialog hidden while an upgrade window runs (to the end for a forced one).
TEST(VersionCheckTest, DecisionTable) {
  const std::vector<DecisionCase> cases = {
      {"no newer at start", Reply(L"0", false), kUpgradeAtStart, 0, 0, false, true, false,
       {"checking on", "badge 0", "checking off"}},
      {"no newer keeps badge 2", Reply(L"0", false), kUpgradeAtStart, 2, 0, false, true, false,
       {"checking on", "checking off"}},
      {"failed request counts as no newer", Reply(L"-1", false), kUpgradeAtStart, 0, 0, false, true, false,
       {"checking on", "badge 0", "checking off"}},
      {"no newer asked shows empty version", Reply(L"0", false), kUpgradeAsked, 1, 0, false, true, false,
       {"checking on", "soft ''", "badge 0", "checking off"}},
      {"refused without address", Reply(L"9434", true), kUpgradeAtStart, 0, 0, false, true, true,
       {"box 该版本已经限制使用，请到官网下载最新版本。"}},
      {"refused with non-url address", Reply(L"9434", false, L"www.example"), kUpgradeAtStart, 0, 0, false, true,
       true, {"box 该版本已经限制使用，请到官网下载最新版本。"}},
      {"refused with address forces upgrade", Reply(L"9434", true, L"http://up/x"), kUpgradeAtStart, 0, 0, false,
       true, false,
       {"checking on", "badge 1", "tray hide", "login hide", "upgrade 9", "checking off"}},
      {"forced upgrade declined ends", Reply(L"9434", true, L"http://up/x"), kUpgradeAtStart, 0, 0, false, false,
       true, {"checking on", "badge 1", "tray hide", "login hide", "upgrade 9", "checking off"}},
      {"newer at start runs upgrade window", Reply(L"0", true), kUpgradeAtStart, 2, 0, false, true, false,
       {"checking on", "login hide", "upgrade 1", "login show", "checking off"}},
      {"newer asked and chosen", Reply(L"0", true), kUpgradeAsked, 0, 1, false, true, false,
       {"checking on", "badge 1", "login hide", "soft '2.0.0.1'", "upgrade 2 chose", "login show",
        "checking off"}},
      {"newer asked and declined", Reply(L"0", true), kUpgradeAsked, 0, 0, false, true, false,
       {"checking on", "badge 1", "login hide", "soft '2.0.0.1'", "login show", "checking off"}},
      {"newer asked while upgrade window shows", Reply(L"0", true), kUpgradeAsked, 0, 1, true, true, false,
       {"checking on", "badge 1", "login hide", "login show", "checking off"}},
      // An offer is newer only as numbers are: the running version itself, or one that
      // sorts after it only as text, is no upgrade.
      {"offer of the running version", Reply(L"0", true, L"", L"1.5.0.33"), kUpgradeAsked, 1, 1, false, true, false,
       {"checking on", "soft ''", "badge 0", "checking off"}},
      {"offer of an older version", Reply(L"0", true, L"", L"1.5.0.9"), kUpgradeAtStart, 0, 0, false, true, false,
       {"checking on", "badge 0", "checking off"}},
      {"offer newer only as numbers", Reply(L"0", true, L"", L"1.5.0.100"), kUpgradeAtStart, 0, 0, false, true,
       false, {"checking on", "badge 1", "login hide", "upgrade 1", "login show", "checking off"}},
  };
  for (const DecisionCase& c : cases) {
    FakeSource source;
    source.reply = c.reply;
    FakeHost host;
    host.badge = c.badge;
    host.softResult = c.softResult;
    host.upgradeVisible = c.upgradeVisible;
    host.startResult = c.startResult;
    EXPECT_EQ(CheckForceUpgrade(c.flags, source, host, L"1.5.0.33", L""), c.end) << c.name;
    EXPECT_EQ(host.journal, c.journal) << c.name;
  }
}

// The version request names the version and the installation's client type, "459" when
// it has none; the result tells a newer client (1) from a refused version (2).
TEST(VersionCheckTest, RequestAndResult) {
  FakeSource source;
  tagCheckVersionRet ret;
  source.reply = Reply(L"0", true);
  EXPECT_EQ(CheckVersion(source, L"1.5.0.33", L"", &ret), 1);
  using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
  EXPECT_EQ(source.asked.vecConditions, (Pairs{{L"version", L"1.5.0.33"}, {L"clientType", L"459"}}));
  EXPECT_EQ(CheckVersion(source, L"1.5.0.33", L"460", &ret), 1);
  EXPECT_EQ(source.asked.vecConditions[1].second, L"460");
  source.reply = Reply(L"9434", true);
  EXPECT_EQ(CheckVersion(source, L"v", L"", &ret), 2);
  source.reply = Reply(L"1234", true);
  EXPECT_EQ(CheckVersion(source, L"v", L"", &ret), -1);
  source.reply = Reply(L"0", false);
  EXPECT_EQ(CheckVersion(source, L"v", L"", &ret), -1);
}

}  // namespace
