#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "plat/WinTypes.h"

// Header texts of requests (wide "Name: value" lines ended by CR LF) and response header
// blocks (narrow, status line first), as the engine reads them.

// Splits "Name : value\r\n" into "Name" and "value"; false when the line has no colon.
bool SplitHeaderLine(const std::wstring& line, std::wstring& name, std::wstring& value);
// Adds each line that holds a colon; a later name replaces an earlier one (exact case).
void ParseHeaderText(const std::wstring& text, std::map<std::wstring, std::wstring>& headers);

// The status code of the block's first line; 0 for an empty block, -1 when the line is not
// "HTTP... code", -2 when no blank follows the code, -3 when the code is not a plain number.
int StatusCodeOf(const std::string& block);
// The value of the first line of the block with that name (compared without case).
std::optional<std::string> ResponseHeaderValue(const std::string& block, std::string_view name);

// A "Range: bytes=start-end" value: start, and end when digits follow the last '-'.
struct RequestRange {
  plat::INT64 start = 0;
  std::optional<plat::INT64> end;
};
RequestRange ParseRequestRange(const std::wstring& value);
// The size a request asks for: Range end - start (+1 when positive), else contentSize; 0
// when neither gives a positive size.
plat::UINT64 RequestedSize(const std::map<std::wstring, std::wstring>& headers);

// A response header block for the log: the values of "Set-Cookie" lines (session tokens)
// replaced by asterisks.
std::string HeaderBlockForLog(const std::string& block);
