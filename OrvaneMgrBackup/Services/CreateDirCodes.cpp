/*
 * Maps a folder creation's service result to a window code and a user text, both from one table,
 * so a new row serves both.
 */
#include "Services/CreateDirCodes.h"

namespace {

struct CreateDirFailure {
  int result;
  int code;
  const wchar_t* text;
};

constexpr CreateDirFailure kFailures[] = {
    {9406, 7, L"云端父目录不存在"},
    {9470, 6, L"目录名含有敏感字符"},
    {200009470, 6, L"目录名含有敏感字符"},
    {200000650, 5, L"目录层级超过系统20级最大限制"},
    {-10, 4, L"网络断开"},
};

const CreateDirFailure* Find(int result) {
  for (const CreateDirFailure& failure : kFailures) {
    if (failure.result == result) return &failure;
  }
  return nullptr;
}

}  // namespace

int GetCreateDirFailCode(int result) {
  const CreateDirFailure* failure = Find(result);
  // Code 3 covers results without a row, 0 too, so callers should ask only after a failure.
  return failure ? failure->code : 3;
}

std::wstring GetCreateDirErrorText(int result) {
  const CreateDirFailure* failure = Find(result);
  return failure ? failure->text : L"创建云端目录失败";
}
