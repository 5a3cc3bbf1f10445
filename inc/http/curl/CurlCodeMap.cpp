/*
 * Translates failure codes of the HTTP library by scanning a constant table and returning the
 * first matching row's result and text. An unlisted code passes through unchanged.
 */
#include "http/curl/CurlCodeMap.h"

#include <iterator>

namespace {

struct Row {
  int code;
  int result;
  const wchar_t* text;
};

// Results are not unique: 10005, 10006 and 10007 all give -14, so only the text tells those
// failures apart. Codes must stay distinct, since a repeated row would never be reached.
constexpr Row kRows[] = {
    {10001, -13, L"URL格式错误"},
    {10002, -19, L"Header字段不存在"},
    {10003, -1, L"内部错误"},
    {10004, -10, L"连接服务器错误"},
    {10005, -14, L"重定向失败"},
    {10006, -14, L"超时"},
    {10007, -14, L"服务证书无效"},
    {10008, -19, L"读取数据出错"},
    {10009, -20, L"写数据出错"},
    {10010, -2, L"内存分配出错"},
    {10011, -2, L"设置HTTP选项出错"},
    {10012, -16, L"添加HTTP头域失败"},
    {10013, -15, L"打开Http 请求失败"},
    {10014, -15, L"打开Http Session失败"},
    {10015, -2, L"参数不正确"},
    {10016, -17, L"发送请求失败"},
    {10017, -19, L"读响应失败"},
    {10018, -19, L"响应码不在200-400之间"},
    {10019, -2, L"打开文件出错"},
    {10020, -22, L"应答超过大小上限"},
};

}  // namespace

CCurlCodeMap::Entry CCurlCodeMap::Find(int libraryCode) {
  for (const Row& row : kRows) {
    if (row.code == libraryCode) return {row.result, row.text};
  }
  return {libraryCode, {}};
}
