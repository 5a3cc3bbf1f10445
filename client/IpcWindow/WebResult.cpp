#include "IpcWindow/WebResult.h"

#include <array>

namespace webresult {

namespace {

struct Row {
  int code;
  const wchar_t* text;
};

constexpr std::array<Row, kCount> kRows = {{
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

bool InTable(int index) { return index >= 0 && index < kCount; }

}  // namespace

int Code(int index) { return kRows[InTable(index) ? index : kInternal].code; }

std::wstring Text(int index) { return InTable(index) ? kRows[index].text : L""; }

}  // namespace webresult
