#pragma once

#include <cstdint>
#include <string>

// The texts shown for service result codes: one map for log-in and account results, one
// for cloud-content results, process-wide, built once and then only read. A code that no
// row answers, directly or through its last five digits, yields "系统异常,请稍后重试".

// Builds both maps from the shared tables, each row under code % 100000 (first text of a
// key wins; the specific table before the common one). Call once on the main thread before
// any other thread looks up; a second call does nothing.
void InitErrorTextMaps();

// Any thread; each call returns its own copy.
std::wstring GetLoginErrorText(std::int32_t code);
std::wstring GetContentErrorText(std::int32_t code);
// True when the log-in table itself has a row for exactly this code.
bool IsLoginErrorCode(std::int32_t code);
