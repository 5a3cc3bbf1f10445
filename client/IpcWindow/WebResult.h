#pragma once

#include <string>

// The web result table (ResultCode/WebPlugResultCode.h, shared with the browser side) by
// index: an index is what the client keeps, the code is what the page receives.
namespace webresult {

inline constexpr int kSuccess = 0;
inline constexpr int kInitFailed = 6;        // 20001: web hand-over not registered
inline constexpr int kBadRequest = 7;        // 20002: no request of a known kind
inline constexpr int kParamInvalid = 8;      // 20003
inline constexpr int kInternal = 9;          // 20004
inline constexpr int kOtherAccount = 10;     // 20005
inline constexpr int kClickToLogin = 11;     // 20006: handed to a client not logged in
inline constexpr int kCount = 12;

// The page's code of an index; the internal error's code for an index outside the table.
int Code(int index);
// The table's text of an index; empty outside the table.
std::wstring Text(int index);

}  // namespace webresult
