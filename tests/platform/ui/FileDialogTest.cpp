#include <QDate>
#include <QDir>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeView>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "UiFixture.h"
#include "plat/Folders.h"
#include "plat/ui/FileDialogColumns.h"
#include "plat/ui/FolderDialog.h"
#include "plat/ui/Screenshot.h"
#include "support/TempHome.h"

namespace uitest {
namespace {

bool HasCjk(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  }
  return false;
}

class FileDialogTest : public UiTest {};

// A chooser opens at the folder, else at the nearest folder above it that exists, else (nothing
// chosen yet) at the home folder, never at the folder the program happened to start in.
TEST_F(FileDialogTest, ChooserStartsAtTheFolderOrAboveOrAtHome) {
  support::TempDir root;
  const std::string folder = root.File("旅行 照片_2024%夏");
  std::filesystem::create_directory(folder);
  support::WriteFile(plat::JoinPath(folder, "海边.jpg"), "jpg");
  const struct {
    std::string asked;
    std::string opens;
  } cases[] = {
      {folder, folder},
      {folder + "/", folder},
      {plat::JoinPath(folder, "海边.jpg"), folder},
      {plat::JoinPath(folder, "未建 的/更深"), folder},
      {"", QDir::homePath().toStdString()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QString::fromStdWString(plat::ui::ChooserStart(QString::fromStdString(c.asked).toStdWString())).toStdString(),
              c.opens)
        << c.asked;
  }
}

// Qt's own dialogs speak Chinese: the application loads Qt's translations.
TEST_F(FileDialogTest, QtTextsAreChinese) {
  for (const auto& [context, text] : {std::pair{"QFileDialog", "Look in:"}, std::pair{"QPlatformTheme", "Cancel"},
                                      std::pair{"QFileSystemModel", "Size"},
                                      std::pair{"QAbstractFileIconProvider", "Folder"}}) {
    EXPECT_TRUE(HasCjk(QCoreApplication::translate(context, text))) << context << " " << text;
  }
}

// The file dialog as the pickers show it: Chinese labels and buttons, kinds of files and
// folders, its size, type and date columns as wide as their texts.
TEST_F(FileDialogTest, PickerColumnsFitTheirTexts) {
  support::TempDir folder;
  support::WriteFile(folder.File("报告 草稿_100%.txt"), std::string(150000, 'x'));
  support::WriteFile(folder.File("海边 日落.jpg"), "jpg");
  std::filesystem::create_directory(folder.File("子 文件夹"));
  QFileDialog dialog(nullptr, QStringLiteral("选择上传的内容"), QString::fromStdString(folder.Path()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  ShowWholeColumns(dialog);
  dialog.resize(640, 400);
  dialog.show();
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return details->model()->rowCount(details->rootIndex()) == 3; }));
  PumpPosted();
  const QFontMetrics metrics(details->font());
  for (int column : {1, 2, 3}) {
    EXPECT_EQ(details->header()->sectionResizeMode(column), QHeaderView::ResizeToContents) << column;
    for (int row = 0; row < 3; ++row) {
      const QString text = details->model()->index(row, column, details->rootIndex()).data().toString();
      EXPECT_GT(details->header()->sectionSize(column), metrics.horizontalAdvance(text)) << text.toStdString();
      if (column == 2) {
        EXPECT_TRUE(HasCjk(text)) << "a type in English: " << text.toStdString();
      }
      if (column == 3) {
        EXPECT_TRUE(text.contains(QLatin1Char('/'))) << "a date in English: " << text.toStdString();
      }
    }
  }
  auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  ASSERT_NE(lookIn, nullptr);
  EXPECT_TRUE(HasCjk(lookIn->text())) << lookIn->text().toStdString();
  for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
    EXPECT_TRUE(HasCjk(button->text())) << button->text().toStdString();
  dialog.grab().save(QString::fromStdString(plat::JoinPath(ScreenshotDir(), "file_dialog_zh.png")));
}

// Qt's system locale, which its file model writes sizes and dates in, is the client's
// Chinese one under a C environment too; the C library's locale stays what the environment
// says, and the environment is left as it was.
TEST_F(FileDialogTest, SizesAndDatesInTheClientsLocale) {
  EXPECT_EQ(QLocale::system().name(), QStringLiteral("zh_CN"));
  EXPECT_EQ(QLocale::system().formattedDataSize(5), QStringLiteral("5 字节"));
  EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 17), QLocale::ShortFormat), QStringLiteral("2026/12/17"));
  const char* all = std::getenv("LC_ALL");
  EXPECT_TRUE(all == nullptr || std::string(all).find("zh_CN") == std::string::npos) << all;
  const char* lang = std::getenv("LANG");
  if (lang == nullptr || std::string(lang).find("zh_CN") == std::string::npos) {
    EXPECT_EQ(std::string(std::setlocale(LC_TIME, nullptr)).find("zh_CN"), std::string::npos);
  }
}

}  // namespace
}  // namespace uitest
