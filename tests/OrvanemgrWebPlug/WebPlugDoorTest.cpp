// The program's doors: "orvanemgr:" addresses, the native-messaging host as the browsers
// start and speak to it, and the per-user registration.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WebPlugFixture.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "webplug/Registration.h"
#include "webplug/WebUrl.h"

namespace webplug_door {

std::string Program() { return plat::JoinPath(plat::ProgramDir(), "orvanemgr-webplug"); }

// Messages as the browser frames them: a 32-bit length in the machine's order, then JSON.
std::string Framed(const std::string& json) {
  const auto length = static_cast<std::uint32_t>(json.size());
  return std::string(reinterpret_cast<const char*>(&length), sizeof length) + json;
}

std::vector<std::string> Unframed(const std::string& bytes) {
  std::vector<std::string> messages;
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at, sizeof length);
    messages.push_back(bytes.substr(at + 4, length));
    at += 4 + length;
  }
  return messages;
}

TEST(WebUrlTest, Addresses) {
  const struct {
    const char* url;
    bool valid;
    const char* login;  // null: none
    const char* command;
  } rows[] = {
      {"orvanemgr:?login=%3Cxml%2F%3E&command=%3Cxml%3E%E7%BD%91%3C%2Fxml%3E", true, "<xml/>", "<xml>网</xml>"},
      {"orvanemgr://open?login=a+b", true, "a+b", "a+b"},
      {"ORVANEMGR:login=x&command=", true, "x", ""},
      {"orvanemgr:?command=c", true, nullptr, "c"},
      {"orvanemgr:?login=%zz", false, nullptr, ""},
      {"orvanemgr:?login=%C3", false, nullptr, ""},
      {"orvanemgr:?login=%4", false, nullptr, ""},
      {"orvanemgr:?login=a%00b", false, nullptr, ""},
      {"https://orvane.example/?login=x", false, nullptr, ""},
  };
  for (const auto& row : rows) {
    const std::optional<weburl::Request> request = weburl::Parse(row.url);
    ASSERT_EQ(request.has_value(), row.valid) << row.url;
    if (!request) continue;
    EXPECT_EQ(request->login.has_value(), row.login != nullptr) << row.url;
    if (row.login != nullptr) {
      EXPECT_EQ(plat::ToUtf8(*request->login), row.login) << row.url;
    }
    EXPECT_EQ(plat::ToUtf8(request->command), row.command) << row.url;
  }
}

class NativeHostTest : public testing::Test {
 protected:
  NativeHostTest() {
    webplugtest::SetAppPath(plat::JoinPath(plat::ProgramDir(), "Orvanemgr"));
    webplugtest::PublishPort(closed_.Port());
  }
  support::TempHome home_;
  webplugtest::ClosedPort closed_;
};

// Started as Chromium and Firefox start a host, the program answers each message: the
// version, 10001 for a command without a log-in text, 10002 for a page elsewhere and for
// what it does not understand, JSON nested deeper than the reader goes among it.
TEST_F(NativeHostTest, AnswersAsTheBrowserAsks) {
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  const std::string input =
      Framed(R"({"method":"GetVersion"})") +
      Framed(R"({"method":"WebCommandToOrvanemgr","command":"<xml/>","origin":"https://www.orvane.example"})") +
      Framed(R"({"method":"WebCommandToOrvanemgr","login":"x","command":"<xml/>","origin":"https://evil.test"})") +
      Framed(R"({"method":"Test","T1":"x"})") + Framed("not json") +
      Framed(R"({"method":"WebCommandToOrvanemgr","login":)" + deep + "}") + Framed(R"({"method":"GetVersion"})");
  const std::vector<std::string> expected = {R"({"result":"1.0"})", R"({"result":10001})", R"({"result":10002})",
                                             R"({"result":10002})", R"({"result":10002})", R"({"result":10002})",
                                             R"({"result":"1.0"})"};
  const support::ProgramRun chrome =
      support::RunProgram({Program(), std::string(registration::kChromeExtension), "--parent-window=0"}, input);
  EXPECT_EQ(chrome.exitCode, 0);
  EXPECT_EQ(Unframed(chrome.output), expected);
  const support::ProgramRun firefox =
      support::RunProgram({Program(), home_.File("orvanemgr.webplug.json"), registration::kFirefoxExtension}, input);
  EXPECT_EQ(Unframed(firefox.output), expected);
}

// A message longer than 1 MiB ends the host without an answer.
TEST_F(NativeHostTest, OversizedMessageEndsTheHost) {
  std::string input(4, '\xFF');
  const support::ProgramRun run = support::RunProgram({Program(), std::string(registration::kChromeExtension)}, input);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
}

// The registration's folders in a fresh home: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point
// into it for the test and are restored afterwards.
class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", home.Path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.File("data-home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", home.File("config-home").c_str(), 1);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i]) {
        ::setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kVariables[i]);
      }
    }
  }

  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
  support::TempHome home;

 private:
  std::vector<std::optional<std::string>> saved_;
};

// The registration writes the client's path, the desktop entry and the hosts' manifests
// into the user's folders, and takes them away again.
TEST_F(RegistrationTest, InstallAndUninstall) {
  registration::Install("/opt/web plug/orvanemgr-webplug", "/opt/web plug/Orvanemgr");
  EXPECT_EQ(registration::DesktopEntryPath(), home.File("data-home/applications/orvanemgr-webplug.desktop"));
  const std::string entry = support::ReadFile(registration::DesktopEntryPath());
  EXPECT_NE(entry.find("Exec=\"/opt/web plug/orvanemgr-webplug\" %u\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/orvanemgr;\n"), std::string::npos) << entry;
  EXPECT_NE(registration::DesktopEntry("/opt/o/orvanemgr-webplug").find("Exec=/opt/o/orvanemgr-webplug %u\n"),
            std::string::npos);
  const std::vector<std::string> manifests = registration::ManifestPaths();
  ASSERT_EQ(manifests.size(), 3u);
  EXPECT_EQ(manifests[0], home.File("config-home/chromium/NativeMessagingHosts/orvanemgr.webplug.json"));
  EXPECT_EQ(manifests[2], home.File(".mozilla/native-messaging-hosts/orvanemgr.webplug.json"));
  Json::Value chrome, firefox;
  ASSERT_TRUE(Json::Reader().parse(support::ReadFile(manifests[0]), chrome));
  ASSERT_TRUE(Json::Reader().parse(support::ReadFile(manifests[2]), firefox));
  EXPECT_EQ(chrome["path"].asString(), "/opt/web plug/orvanemgr-webplug");
  EXPECT_EQ(chrome["type"].asString(), "stdio");
  EXPECT_EQ(chrome["allowed_origins"][0].asString(), registration::kChromeExtension);
  EXPECT_EQ(firefox["allowed_extensions"][0].asString(), registration::kFirefoxExtension);
  std::wstring appPath;
  ASSERT_EQ(plat::Registry::GetString(plat::HKEY_CURRENT_USER, CCmdManage::kAppKey, L"AppPath", &appPath), plat::ERROR_SUCCESS);
  EXPECT_EQ(appPath, L"/opt/web plug/Orvanemgr");
  registration::Uninstall();
  EXPECT_TRUE(support::ReadFile(registration::DesktopEntryPath()).empty());
  EXPECT_TRUE(support::ReadFile(manifests[0]).empty());
}

// Install makes the desktop entry the default handler of "orvanemgr:" addresses, which
// xdg-mime writes into mimeapps.list; Uninstall takes it out of the handlers there again,
// in every section, and keeps the scheme's other handlers and the file's other lines.
TEST_F(RegistrationTest, HandlerLeavesMimeAppsWithTheHelper) {
  const std::string mimeApps = home.File("config-home/mimeapps.list");
  ASSERT_EQ(plat::MakeDirs(home.File("config-home")), 0);
  support::WriteFile(mimeApps, "[Default Applications]\ntext/plain=vi.desktop\n\n[Added Associations]\n"
                               "x-scheme-handler/orvanemgr=other.desktop;orvanemgr-webplug.desktop;\n");
  registration::Install("/opt/web plug/orvanemgr-webplug", "/opt/web plug/Orvanemgr");
  if (::access("/usr/bin/xdg-mime", X_OK) == 0) {
    EXPECT_NE(support::ReadFile(mimeApps).find("\nx-scheme-handler/orvanemgr=orvanemgr-webplug.desktop\n"),
              std::string::npos)
        << support::ReadFile(mimeApps);
  }
  EXPECT_EQ(registration::Uninstall(), 0);
  const std::string text = support::ReadFile(mimeApps);
  EXPECT_EQ(text.find("orvanemgr-webplug.desktop"), std::string::npos) << text;
  EXPECT_NE(text.find("[Default Applications]\ntext/plain=vi.desktop\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Added Associations]\nx-scheme-handler/orvanemgr=other.desktop;\n"), std::string::npos) << text;
}

// In the default layout of a home reached through a link (HOME=<dir>/hlink/home-real with
// hlink -> data, no XDG_DATA_HOME or XDG_CONFIG_HOME), Uninstall removes all it wrote.
TEST_F(RegistrationTest, LinkedHomeIsCleared) {
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(plat::MakeDirs(home.File("data/home-real")), 0);
  ASSERT_EQ(::symlink("data", home.File("hlink").c_str()), 0);
  const std::string linked = home.File("hlink/home-real");
  ::setenv("HOME", linked.c_str(), 1);
  registration::Install("/opt/web plug/orvanemgr-webplug", "/opt/web plug/Orvanemgr");
  std::vector<std::string> written = registration::ManifestPaths();
  written.push_back(registration::DesktopEntryPath());
  ASSERT_EQ(written.back(), linked + "/.local/share/applications/orvanemgr-webplug.desktop");
  for (const std::string& path : written) ASSERT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(registration::Uninstall(), 0);
  for (const std::string& path : written) EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

// Uninstall, which a root uninstall runs with the user's folders on the way, removes the
// registration's files through no link below the home: where the user replaced a folder by
// a link to files of the same names elsewhere, those stay and Uninstall fails; the files in
// real folders go.
TEST_F(RegistrationTest, UninstallFollowsNoPlantedLink) {
  const auto put = [](const std::string& path, const std::string& text) {
    ASSERT_EQ(plat::MakeDirs(path.substr(0, path.rfind('/'))), 0) << path;
    support::WriteFile(path, text);
  };
  support::TempDir elsewhere;
  const std::string theirManifest =
      elsewhere.File(std::string("NativeMessagingHosts/") + registration::kHostName + ".json");
  const std::string theirEntry = elsewhere.File(std::string("applications/") + registration::kDesktopFile);
  put(theirManifest, "theirs");
  put(theirEntry, "theirs");
  ASSERT_EQ(plat::MakeDirs(home.File("data-home")), 0);
  ASSERT_EQ(plat::MakeDirs(home.File("config-home")), 0);
  ASSERT_EQ(::symlink(elsewhere.File("applications").c_str(), home.File("data-home/applications").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), home.File("config-home/chromium").c_str()), 0);
  const std::vector<std::string> manifests = registration::ManifestPaths();
  ASSERT_EQ(manifests.size(), 3u);
  put(manifests[1], "ours");
  put(manifests[2], "ours");

  EXPECT_EQ(registration::Uninstall(), 1);
  EXPECT_EQ(support::ReadFile(theirManifest), "theirs");
  EXPECT_EQ(support::ReadFile(theirEntry), "theirs");
  EXPECT_FALSE(std::filesystem::exists(manifests[1]));
  EXPECT_FALSE(std::filesystem::exists(manifests[2]));
}

}  // namespace webplug_door
