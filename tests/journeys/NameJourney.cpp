// Names that a UTF-16 count and a character count measure differently, as Linux users have
// them: emoji, CJK of plane 2 and combining marks, in a file and a folder dropped on the
// view, renamed with F2 (a rename given up with Esc on the way) and downloaded again; the
// emulator and the disk hold every name byte for byte.
#include <cctype>
#include <filesystem>
#include <regex>

#include "FileViewJourney.h"
#include "support/TempHome.h"

namespace journey {
namespace {

const std::string kWork = "宽字 工作区_1%";
const std::string kFile = "宽\U0001F600 e\u0301te\u0301 \U00020000\U0002A6A5.txt";
const std::string kFolder = "夹\U0001F4C1 相册 \U00020000 e\u0301";
const std::string kInner = "\U0001F44D\U0001F3FD 照片 \U0002A6A5.txt";
// What F2 and typing make of them: a file keeps its extension, a folder takes the whole text.
const std::string kFileStem = "改\U0001F600\U00020000e\u0301";
const std::string kRenamedFile = kFileStem + ".txt";
const std::string kRenamedFolder = "夹\U0001F4C1\U0002A6A5 e\u0301 改";
const std::string kEscaped = "不要";
constexpr auto kCloudBound = 120s;

std::string In(const std::string& name) { return kWork + "/" + name; }

// U+FFFD or half of a surrogate pair, in UTF-8 or percent-encoded UTF-8: what a name cut
// inside a pair or converted from one half turns into.
bool HoldsBrokenText(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xED && next >= 0xA0 && next <= 0xBF) return true;
    if (lead == 0xEF && next == 0xBF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 2]) == 0xBD) {
      return true;
    }
  }
  static const std::regex escaped("%EF%BF%BD|%ED%[AB][0-9A-F]", std::regex::icase);
  return std::regex_search(text, escaped);
}

// What a request carried as text: its path, query and headers, and its body when a header
// says it is text (the bodies of file data are bytes of any value).
std::string SentText(const support::JournalEntry& entry) {
  std::string sent = entry.path + "?" + entry.query;
  bool textBody = false;
  for (const auto& [name, value] : entry.headers) {
    sent += "\n" + name + ": " + value;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "content-type") {
      textBody = value.find("xml") != std::string::npos || value.find("json") != std::string::npos ||
                 value.find("text") != std::string::npos || value.find("form-urlencoded") != std::string::npos;
    }
  }
  return textBody ? sent + "\n" + entry.body : sent;
}

class NameJourney : public FileViewJourney {
 protected:
  void SetUp() override {
    FileViewJourney::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_FALSE(DemoCloud().MakeFolder(kWork).empty());
    std::filesystem::create_directories(local_.File(kFolder));
    support::WriteFile(local_.File(kFile), fileBytes_);
    support::WriteFile(local_.File(kFolder + "/" + kInner), innerBytes_);
  }

  // A click on the view's blank part, below its rows.
  void ClickBlank() { Screen().Click(View().right - 30, View().bottom - 24); }

  // Selects the item by its name's beginning and opens the rename box with F2.
  bool RenameByKey(const std::string& beginning, const std::string& step) {
    if (!SelectByName(beginning, step + "-selected")) return false;
    Screen().Key({"F2"});
    return true;
  }

  // Requests since the last look: none carried the text given up with Esc, a U+FFFD or half
  // of a surrogate pair.
  void ExpectSentWhole() {
    for (const support::JournalEntry& entry : Service().Journal()) {
      if (entry.seq <= checked_) continue;
      checked_ = entry.seq;
      const std::string sent = SentText(entry);
      EXPECT_EQ(sent.find(kEscaped), std::string::npos) << "the rename given up with Esc was sent: " << entry.path;
      EXPECT_FALSE(HoldsBrokenText(sent)) << "a broken name was sent: " << sent.substr(0, 2000);
    }
  }

  std::int64_t checked_ = 0;
  const std::string fileBytes_ = SeededBytes(60000, 21);
  const std::string innerBytes_ = SeededBytes(20000, 22);
  support::TempDir local_;
};

}  // namespace

// A file and a folder dropped on the view go up under their names; F2 on the file preselects
// its name without the extension, and typing a new one keeps ".txt"; F2, typing and Esc on
// it gives the edit up, so the next click sends nothing; F2 on the folder replaces its whole
// name. Both come down again under the new names, and no request carried a U+FFFD or half
// of a surrogate pair.
TEST_F(NameJourney, UploadRenameAndDownloadKeepNamesWhole) {
  OpenFiles();
  ASSERT_TRUE(OpenItem("宽字", "work-folder"));
  ASSERT_FALSE(WaitForSegments("work-folder-path", 2).empty());
  SwitchView();
  const std::string downloads = local_.File("下载 \U0001F4E5");
  std::filesystem::create_directories(downloads);
  ASSERT_TRUE(SetDownloadFolder(downloads));

  EXPECT_TRUE(Screen().DropFiles({local_.File(kFile), local_.File(kFolder)}, View().right - 80, View().bottom - 40))
      << "the view did not take the drop";
  std::vector<std::string> missing;
  WaitUntil(
      [&] {
        missing = DemoCloud().Missing({{In(kFile), fileBytes_}, {In(kFolder + "/" + kInner), innerBytes_}},
                                      {In(kFolder)});
        return missing.empty();
      },
      kCloudBound);
  for (const std::string& path : missing) ADD_FAILURE() << "not in the cloud as it is on disk: " << path;
  ASSERT_FALSE(WaitForRows("uploaded", 2).empty()) << "the view does not list the two items";

  ASSERT_TRUE(RenameByKey("宽", "file"));
  Shot("file-rename-box");
  Screen().Type(kFileStem);
  Shot("file-renamed-typed");
  Screen().Key({"Return"});
  EXPECT_TRUE(DemoCloud().WaitForFile(In(kRenamedFile), fileBytes_, kCloudBound)) << "the file was not renamed";
  EXPECT_TRUE(DemoCloud().WaitUntilGone(In(kFile), kCloudBound));

  ASSERT_TRUE(RenameByKey("改", "escape"));
  Screen().Type(kEscaped);
  Shot("escape-typed");
  Screen().Key({"Escape"});
  Shot("escaped");
  ClickBlank();
  Shot("escaped-clicked");

  ASSERT_TRUE(RenameByKey("夹", "folder"));
  Shot("folder-rename-box");
  Screen().Type(kRenamedFolder);
  Screen().Key({"Return"});
  EXPECT_TRUE(DemoCloud().WaitForFile(In(kRenamedFolder + "/" + kInner), innerBytes_, kCloudBound))
      << "the folder was not renamed";
  EXPECT_TRUE(DemoCloud().WaitUntilGone(In(kFolder), kCloudBound));
  Shot("renamed");
  EXPECT_EQ(DemoCloud().Tree().count(In(kRenamedFile)), 1u) << "the rename given up with Esc changed the file";
  ExpectSentWhole();

  ASSERT_TRUE(SelectByName("改", "download-file"));
  ClickElement(PageElement(Main(), "DownLoadBtn"));
  EXPECT_TRUE(WaitForLocalFile(downloads + "/" + kRenamedFile, fileBytes_, kCloudBound)) << "the file did not come down";
  ASSERT_TRUE(SelectByName("夹", "download-folder"));
  ClickElement(PageElement(Main(), "DownLoadBtn"));
  EXPECT_TRUE(WaitForLocalFile(downloads + "/" + kRenamedFolder + "/" + kInner, innerBytes_, kCloudBound))
      << "the folder did not come down";
  Shot("downloaded");

  ExpectSentWhole();
}

}  // namespace journey
