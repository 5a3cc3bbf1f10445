// The note client from the page of all functions, not installed yet: the question, the
// package's download in its progress dialog, and "取消", which stops the download and
// leaves nothing behind.
#include <filesystem>

#include "Journey.h"

namespace journey {
namespace {

constexpr char kQuestionTitle[] = "^提示$";
constexpr char kProgressTitle[] = "^正在下载......$";
constexpr char kPackagePath[] = "/notes/Jotterly.exe";

class NoteClientJourney : public Journey {
 protected:
  // The emulator serves the package, holding its bytes back a minute so that the dialog is
  // seen waiting; config.ini's "ORVANENOTE_HTTP" names it before the client starts.
  void SetUp() override {
    Journey::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(Service().Hook("note-package", "name=Jotterly.exe", SeededBytes(2 << 20, 21)), "-");
    ASSERT_TRUE(Service().AddFault(support::EmulatorFault::Delay(kPackagePath, 60000)));
    const std::string config = Home() + "/config/Config.ini";
    std::string text = support::ReadFile(config);
    const std::string key = "ORVANENOTE_HTTP=" + Service().HttpsBase() + kPackagePath + "\n";
    const std::size_t section = text.find("[ORVANEMGR]\n");
    if (section == std::string::npos) {
      text += "\n[ORVANEMGR]\n" + key;
    } else {
      text.insert(section + 12, key);
    }
    support::WriteFile(config, text);
  }

  std::string Package() const { return Home() + "/data/VD/Jotterly.exe"; }
};

}  // namespace

TEST_F(NoteClientJourney, DownloadShownAndCancelled) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  ClickElement(MainElement(*main, "FunctionRadio"));
  ASSERT_TRUE(Screen().OpenWindow([&] { ClickElement(MainElement(*main, "NoteBtn")); }, kQuestionTitle))
      << "the note button asked nothing";
  Shot("question");
  Screen().Key({"Return"});

  const auto progress = Screen().WaitForWindow(kProgressTitle, {}, 30s);
  ASSERT_TRUE(progress) << "no download progress";
  EXPECT_TRUE(WaitUntil([&] { return Requested(kPackagePath); }, 30s)) << "the package was not asked for";
  Shot("progress");
  const auto cancel = FormElement("DocSkin", "LoadInstFileDUI", "CancelBtn");
  ASSERT_TRUE(cancel);
  Screen().Click(progress->x + cancel->CenterX(), progress->y + cancel->CenterY());
  EXPECT_TRUE(WaitUntil([&] { return Screen().Windows(kProgressTitle).empty(); }, 30s)) << "取消 did not close it";
  EXPECT_TRUE(WaitUntil([&] { return Client().ModuleLogTail(200).find("the user cancelled the download") !=
                                     std::string::npos; }, 30s))
      << "the download was not cancelled";
  Shot("cancelled");
  EXPECT_TRUE(Screen().Windows(kQuestionTitle).empty()) << "a notice followed the cancel";
  // What arrived stays for the next download to go on from, never made runnable.
  std::error_code error;
  const auto status = std::filesystem::status(Package(), error);
  if (std::filesystem::exists(status)) {
    EXPECT_EQ(status.permissions() & std::filesystem::perms::owner_exec, std::filesystem::perms::none)
        << "the partly written package was made runnable";
  }
}

}  // namespace journey
