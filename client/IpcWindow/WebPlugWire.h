#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Frames of the web hand-over's local channels (docs/web-handover.md). Integers are 32-bit
// little-endian; texts are UTF-16LE without terminator.
namespace webwire {

// Served by the running client once logged in: a page's request text in, its code out.
inline constexpr char kRequestChannel[] = "ORVANEMGR_WEBPLUG";
inline constexpr std::size_t kMaxRequestBytes = 65536;

// Served by the browser side for one web start (its name follows "/WEBPLUGCALL"): the
// started client asks for the log-in text and reports its result code.
inline constexpr int kAskLoginText = 1;   // frame: op; reply: the text
inline constexpr int kReportCode = 2;     // frame: op, code; reply: empty
inline constexpr std::size_t kMaxLoginTextBytes = 65536;

std::string IntBytes(int value);
// 0 when bytes is shorter than 4.
int ReadInt(std::string_view bytes);
std::string TextBytes(std::wstring_view text);
std::wstring ReadText(std::string_view bytes);

}  // namespace webwire
