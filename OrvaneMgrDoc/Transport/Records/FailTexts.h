#pragma once

// The failure an element shows when the service could not be reached for it (no
// connection, a time-out, a connection lost); the manager takes such failures up again
// once the service answers.
inline constexpr wchar_t kNoAnswerText[] = L"网络异常";

// The failure an element shows when the service no longer took the session's sign-in (its
// result kSignInRefused, a data request refused for its credentials); the manager takes
// such failures up again once the sign-in is renewed.
inline constexpr wchar_t kSignInRefusedText[] = L"登录已失效";
inline constexpr int kSignInRefused = 9101;

// Results of the service calls that reached no service: no connection, a time-out, a
// connection lost while sending.
inline bool IsNoAnswer(int result) { return result == -10 || result == -14 || result == -17; }

// The failure an element shows when the service answered more than any real answer holds
// (the service library's result -22); the request was ended there.
inline constexpr wchar_t kTooLargeAnswerText[] = L"服务器返回数据过大";
inline constexpr int kTooLargeAnswer = -22;
