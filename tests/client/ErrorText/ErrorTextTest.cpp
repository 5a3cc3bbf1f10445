/*
 * Checks that numeric error codes turn into the right user-facing texts through two separate
 * lookups, one for login and one for content operations. The fixture builds the lookup maps before
 * the first test, and both tests then read that shared state. One test walks a table of codes
 * through both lookups, the other builds the maps again and compares answers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ErrorText/ErrorText.h"
#include "ErrorTexts/ErrorTexts.h"

namespace {

class ErrorTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitErrorTextMaps(); }
};

struct Case {
  const char* name;
  std::int32_t code;
  const wchar_t* login;
  const wchar_t* content;
};

// Rows are stored under their last five digits, so a full code and its remainder find the
// same text; a specific row beats a common one; anything else reads the default text.
TEST_F(ErrorTextTest, CodesMapToTheirTexts) {
  // The remainder is taken modulo 100000: 200050401 gives 50401, while 204009504 gives 9504
  // because the leading zero drops out.
  const Case cases[] = {
      {"wrong password, full", 200050401, L"用户名或密码错误", kDefaultErrorText},
      {"wrong password, reduced", 50401, L"用户名或密码错误", kDefaultErrorText},
      {"locked; a content row's short code", 9108, L"您的帐号暂被锁定，请30分钟后再尝试登录",
       L"文件名过长或格式不正确，请修改后重试"},
      {"version", 9434, L"客户端版本过低,请升级为最新版本", kDefaultErrorText},
      {"dynamic password (twice in the table)", 9439, L"动态密码不正确,请重新输入", kDefaultErrorText},
      {"failure limit", 200059505, L"登录失败次数达上限，请24小时后再试", kDefaultErrorText},
      {"service closed", 200050432, L"您已关闭Tessaly业务，如需使用请重新开启。", kDefaultErrorText},
      {"name exists", 204009405, kDefaultErrorText, L"文件名已存在,请重新输入"},
      {"no space", 204009424, kDefaultErrorText, L"空间不足,请扩容或删除不使用文件！"},
      {"too deep, short code", 9504, kDefaultErrorText, L"复制或移动目录层数超过目标目录支持最大层数,不能复制"},
      {"too deep, full code", 204009504, kDefaultErrorText, L"复制或移动目录层数超过目标目录支持最大层数,不能复制"},
      {"network busy", 204029999, kDefaultErrorText, L"网络繁忙,请稍后重试"},
      {"negative keeps its sign", -10101, kDefaultErrorText, L"拷贝部分成功，请稍后重试"},
      {"positive 10101 is not -10101", 10101, kDefaultErrorText, kDefaultErrorText},
      {"eight digits", 20402100, kDefaultErrorText, kDefaultErrorText},
      {"success", 0, L"成功", L"成功"},
      {"weak network", -10, L"网络不给力,请稍后再试", L"网络不给力,请稍后再试"},
      {"local failure", -50, kDefaultErrorText, kDefaultErrorText},
      {"no row, not even 56789", 123456789, kDefaultErrorText, kDefaultErrorText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetLoginErrorText(c.code), c.login);
    EXPECT_EQ(GetContentErrorText(c.code), c.content);
  }
  // The table compares against the constant itself, so only this line pins its wording; the
  // wstring makes the comparison by characters, not by address.
  EXPECT_EQ(std::wstring(kDefaultErrorText), L"系统异常,请稍后重试");
}

// A second build leaves every answer as it was.
TEST_F(ErrorTextTest, SecondInitChangesNothing) {
  // An owned copy, so the comparison does not rely on storage the second build might replace.
  const std::wstring before = GetContentErrorText(204009405);
  InitErrorTextMaps();
  EXPECT_EQ(GetContentErrorText(204009405), before);
  EXPECT_EQ(GetLoginErrorText(50401), L"用户名或密码错误");
}

}  // namespace
