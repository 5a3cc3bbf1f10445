#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ErrorTexts/ErrorBox.h"
#include "ErrorTexts/ErrorTexts.h"
#include "ErrorTexts/ModuleErrorTexts.h"

namespace {

struct ModuleLookupCase {
  const char* name;
  std::int32_t code;
  const wchar_t* login;
  const wchar_t* content;
};

// The module's lookups after its one fill: full codes first, then the remainder with the
// code's sign, then the default text; a second fill changes nothing.
TEST(ModuleErrorTexts, LookupsAfterTheFill) {
  InitErrorTextMaps();
  InitErrorTextMaps();
  const ModuleLookupCase cases[] = {
      {"success", 0, L"成功", L"成功"},
      {"weak network", -10, L"网络不给力,请稍后再试", L"网络不给力,请稍后再试"},
      {"answer past the limit", -22, L"服务器返回数据过大,请稍后重试", L"服务器返回数据过大,请稍后重试"},
      {"negative remainder -10", -200000010, L"网络不给力,请稍后再试", L"网络不给力,请稍后再试"},
      {"remainder 9504", 300009504, kDefaultErrorText, L"复制或移动目录层数超过目标目录支持最大层数,不能复制"},
      {"remainder 9430", 700009430, L"帐号不存在", kDefaultErrorText},
      {"content code through log-in", 204009424, kDefaultErrorText, L"空间不足,请扩容或删除不使用文件！"},
      {"full-width comma", 200050501, L"系统异常，请重新登录", kDefaultErrorText},
      {"duplicate 9439", 9439, L"动态密码不正确,请重新输入", kDefaultErrorText},
      {"unknown", 42, kDefaultErrorText, kDefaultErrorText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetLoginErrorText(c.code), c.login);
    EXPECT_EQ(GetContentErrorText(c.code), c.content);
  }
}

// Records the boxes; can ask for a second box from inside the first.
class RecordingErrorBoxHost final : public IErrorBoxHost {
 public:
  bool& ErrorBoxShown() override { return shown; }
  int ShowMessageBox(const ErrorBoxRequest& request) override {
    boxes.push_back(request);
    flagWhileOpen = shown;
    if (nested) ShowErrorBox(*this, 0, L"nested", nullptr);
    return 1;
  }
  bool shown = false;
  bool nested = false;
  bool flagWhileOpen = false;
  std::vector<ErrorBoxRequest> boxes;
};

class ErrorBoxTest : public ::testing::Test {
 protected:
  ErrorBoxTest() { InitErrorTextMaps(); }
  RecordingErrorBoxHost host;
};

// An empty text shows the content text of the code (the default for an unknown code); a
// given text is shown whatever the code; the box's caption, buttons, icon and check box.
TEST_F(ErrorBoxTest, TextCaptionAndStyle) {
  auto* parent = reinterpret_cast<plat::HWND>(0x1234);
  ShowErrorBox(host, 123456789, L"", parent);
  ShowErrorBox(host, 204009405, L"", nullptr);
  ShowErrorBox(host, 204009405, L"own text", nullptr);
  ASSERT_EQ(host.boxes.size(), 3u);
  EXPECT_EQ(host.boxes[0].text, kDefaultErrorText);
  EXPECT_EQ(host.boxes[1].text, L"文件名已存在,请重新输入");
  EXPECT_EQ(host.boxes[2].text, L"own text");
  const ErrorBoxRequest& box = host.boxes[0];
  EXPECT_EQ(box.parent, parent);
  EXPECT_EQ(box.caption, L"Tessaly管家");
  EXPECT_EQ(box.buttonFlags, 1u);
  EXPECT_EQ(box.iconFlags, 0x20u);
  EXPECT_EQ(box.autoCloseMs, 0u);
  EXPECT_EQ(box.checkText, L"下次不再提示");
  EXPECT_TRUE(host.flagWhileOpen);
  EXPECT_FALSE(host.shown);
}

// A box asked for while one is open is dropped; once it closes, boxes show again.
TEST_F(ErrorBoxTest, SecondBoxWhileOneIsOpenIsDropped) {
  host.nested = true;
  ShowErrorBox(host, 0, L"first", nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, L"first");
  host.nested = false;
  ShowErrorBox(host, 0, L"later", nullptr);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[1].text, L"later");
}

}  // namespace
