#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UploadPicker/OpenFilePicker.h"
#include "plat/Text.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

namespace fs = std::filesystem;

// A folder with two files, a file without extension and a sub-folder with one file; a
// picker starts there and a test acts on the shown dialog once a folder is listed.
class OpenFilePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"a.txt", "b.txt", "noext", "sub/inner.txt"}) {
      fs::create_directories(fs::path(temp_.File(file)).parent_path());
      support::WriteFile(temp_.File(file), "x");
    }
    picker_ = std::make_unique<OpenFilePicker>(nullptr, Wide(temp_.Path()));
  }

  static std::wstring Wide(const std::string& path) { return plat::FromUtf8(path); }
  QFileDialog& Dialog() { return picker_->Dialog(); }
  QFileSystemModel* Model() { return Dialog().findChild<QFileSystemModel*>(); }
  // Until folder shows count entries (at most 10 s).
  bool AwaitListed(const std::string& folder, int count) {
    return support::PumpUntil(
        [&] {
          QFileSystemModel* model = Model();
          return model != nullptr && model->rowCount(model->index(QString::fromStdString(folder))) == count;
        },
        10000);
  }
  void Select(const std::vector<std::string>& names) {
    auto* view = Dialog().findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    view->selectionModel()->clearSelection();
    for (const std::string& name : names) {
      const QModelIndex index = Model()->index(QString::fromStdString(temp_.File(name)));
      ASSERT_TRUE(index.isValid()) << name;
      view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  void ClickUpload() {
    auto* buttons = Dialog().findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* button : buttons->buttons()) {
      if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole) continue;
      EXPECT_EQ(button->text(), QStringLiteral("上传"));
      EXPECT_TRUE(button->isEnabled());
      button->click();
      return;
    }
    ADD_FAILURE() << "no upload button";
  }
  // Runs the picker modally; act runs in the dialog once the start folder is listed. A
  // dialog that act leaves open is cancelled.
  bool RunWith(const std::function<void()>& act) {
    QTimer::singleShot(0, [&] {
      if (AwaitListed(temp_.Path(), 4))
        act();
      else
        ADD_FAILURE() << "start folder not listed";
      if (Dialog().isVisible()) Dialog().reject();
    });
    return picker_->Run();
  }
  std::vector<std::wstring> Paths(const std::vector<std::string>& names) {
    std::vector<std::wstring> paths;
    for (const std::string& name : names) paths.push_back(Wide(temp_.File(name)));
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  std::vector<std::wstring> SortedResult() {
    std::vector<std::wstring> result = picker_->Result();
    std::sort(result.begin(), result.end());
    return result;
  }

  support::TempDir temp_;
  std::unique_ptr<OpenFilePicker> picker_;
};

// "上传" returns one folder without opening it, and a mixed selection whole; one file (also
// one without extension) is accepted as the dialog itself accepts it.
TEST_F(OpenFilePickerTest, SelectionsReturned) {
  const struct {
    std::vector<std::string> selected;
    bool pickerEnds;
  } cases[] = {
      {{"sub"}, true}, {{"sub", "a.txt", "b.txt"}, true}, {{"a.txt", "noext"}, true}, {{"a.txt"}, false},
      {{"noext"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected.size() == 1 ? c.selected[0] : std::to_string(c.selected.size()) + " items");
    picker_ = std::make_unique<OpenFilePicker>(nullptr, Wide(temp_.Path()));
    EXPECT_TRUE(RunWith([&] {
      Select(c.selected);
      ClickUpload();
    }));
    EXPECT_EQ(SortedResult(), Paths(c.selected));
    EXPECT_EQ(picker_->Done(), c.pickerEnds);
    EXPECT_EQ(Dialog().directory().absolutePath().toStdString(), temp_.Path());
  }
}

// A typed folder path opens the folder; the dialog stays and returns what is picked there.
TEST_F(OpenFilePickerTest, TypedFolderOpens) {
  EXPECT_TRUE(RunWith([&] {
    Select({"a.txt"});
    auto* name = Dialog().findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // Typed text has the focus: without it the dialog writes the selected names over it.
    Dialog().activateWindow();
    name->setFocus();
    ASSERT_TRUE(support::PumpUntil([&] { return name->hasFocus(); }, 10000));
    name->setText(QString::fromStdString(temp_.File("sub")));
    ClickUpload();
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Dialog().directory().absolutePath().toStdString(), temp_.File("sub"));
    ASSERT_TRUE(AwaitListed(temp_.File("sub"), 1));
    Select({"sub/inner.txt"});
    ClickUpload();
  }));
  EXPECT_EQ(SortedResult(), Paths({"sub/inner.txt"}));
}

// Enter in the name field does what "上传" does: with a folder selected (its name in the
// field, as the dialog puts it there) the folder is returned, not opened; with a typed file
// the file is returned.
TEST_F(OpenFilePickerTest, EnterInTheNameFieldUploads) {
  const struct {
    std::vector<std::string> selected;
    std::string typed;
  } cases[] = {{{"sub"}, "sub"}, {{}, "b.txt"}, {{"sub", "a.txt"}, "\"sub\" \"a.txt\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    picker_ = std::make_unique<OpenFilePicker>(nullptr, Wide(temp_.Path()));
    EXPECT_TRUE(RunWith([&] {
      auto* name = Dialog().findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      if (!c.selected.empty()) Select(c.selected);
      name->setText(QString::fromStdString(c.typed));
      if (!c.selected.empty()) Select(c.selected);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QApplication::sendEvent(name, &press);
    }));
    EXPECT_EQ(SortedResult(), Paths(c.selected.empty() ? std::vector<std::string>{c.typed} : c.selected));
    EXPECT_EQ(Dialog().directory().absolutePath().toStdString(), temp_.Path());
  }
}

// A cancelled dialog chooses nothing.
TEST_F(OpenFilePickerTest, CancelChoosesNothing) {
  EXPECT_FALSE(RunWith([&] {
    Select({"sub", "a.txt"});
    Dialog().reject();
  }));
  EXPECT_TRUE(picker_->Result().empty());
  EXPECT_FALSE(picker_->Done());
  EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("选择上传的内容"));
}

}  // namespace
