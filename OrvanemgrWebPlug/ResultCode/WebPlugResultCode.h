#pragma once

#include <array>

// The web hand-over's results: the code a page gets and its text. The browser side and the
// client answer with these codes and no others.
struct WebPlugResult {
  int code;
  const wchar_t* text;
};

namespace webplugcode {
inline constexpr int kSuccess = 0;
inline constexpr int kBadArguments = 10001;
inline constexpr int kComponentFailed = 10002;
inline constexpr int kNoAppPath = 10003;
inline constexpr int kStartFailed = 10004;
inline constexpr int kHandOverFailed = 10005;
inline constexpr int kInitFailed = 20001;
inline constexpr int kNoSuchCall = 20002;
inline constexpr int kParamInvalid = 20003;
inline constexpr int kInternal = 20004;
inline constexpr int kOtherAccount = 20005;
inline constexpr int kClickToLogin = 20006;
}  // namespace webplugcode

inline constexpr std::array<WebPlugResult, 12> WebPlugResultCode = {{
    {0, L"调用成功"},
    {10001, L"JS参数不正确，有且只有二个参数"},
    {10002, L"COM组件调用失败"},
    {10003, L"获取Lumeo管家安装路径失败"},
    {10004, L"拉起Tessaly管家失败"},
    {10005, L"传递参数给Lumeo管家失败"},
    {20001, L"初始化插件失败"},
    {20002, L"调用函数不存在或是错误"},
    {20003, L"参数错误"},
    {20004, L"Tessaly管家内部错误"},
    {20005, L"已经存在另外一个帐号登录了"},
    {20006, L"管家已开启，需点击登陆"},
}};

// The index of code in WebPlugResultCode; -1 for a code outside the table.
constexpr int FindResultText(int code) {
  for (std::size_t i = 0; i < WebPlugResultCode.size(); ++i)
    if (WebPlugResultCode[i].code == code) return static_cast<int>(i);
  return -1;
}
