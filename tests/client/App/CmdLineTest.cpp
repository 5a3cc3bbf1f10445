/*
 * Checks how the client's command line is turned into a start kind and its text, and how a
 * restart's arguments are built. A table feeds argument lists to ParseCmdLine and compares both
 * the returned kind and the string written through the pointer. HasSwitch is checked on its own
 * for whole-argument matches, and RestartArguments is compared with literal arguments, one of
 * which is then parsed back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/CmdLine.h"

namespace {

struct KindCase {
  const char* name;
  std::vector<std::wstring> args;
  int kind;
  // What ParseCmdLine must leave in its output: the channel name, the relogin code or the value of
  // c; empty when the arguments give none.
  std::wstring text;
};

// The start kind and its text for each command line; switches count only as arguments of
// their own, in the order RESTART, WEBPLUGCALL, RELOGIN, then the refused "&c=...&p=".
TEST(CmdLineTest, KindAndTextTable) {
  const std::vector<KindCase> cases = {
      {"empty", {}, kClientNormal, L""},
      {"unknown switch", {L"/FOO"}, kClientNormal, L""},
      {"restart", {L"/RESTART"}, kClientRestart, L""},
      {"restart ignores xml on argv", {L"/RESTART", L"<xml><token>t</token></xml>"}, kClientRestart, L""},
      {"web call", {L"/WEBPLUGCALL"}, kClientWebCall, L""},
      {"web call names its channel", {L"/WEBPLUGCALL", L"ORVANE_WEB_1"}, kClientWebCall, L"ORVANE_WEB_1"},
      {"restart wins over web call", {L"/WEBPLUGCALL", L"/RESTART"}, kClientRestart, L""},
      {"web call wins over relogin", {L"/RELOGIN=7", L"/WEBPLUGCALL"}, kClientWebCall, L""},
      {"relogin code", {L"/RELOGIN=7"}, kClientReLogin, L"7"},
      {"relogin without equals", {L"/RELOGIN"}, kClientReLogin, L""},
      {"relogin code up to a blank", {L"/RELOGIN=12 more text"}, kClientReLogin, L"12"},
      {"relogin empty code", {L"/RELOGIN="}, kClientReLogin, L""},
      {"relogin prefix of a longer word", {L"/RELOGINX=3"}, kClientNormal, L""},
      {"switch inside a web text", {L"https://x/?q=/RESTART"}, kClientNormal, L""},
      {"switch with a suffix", {L"/RESTARTNOW"}, kClientNormal, L""},
      {"lower-case switch", {L"/restart"}, kClientNormal, L""},
      {"c before p", {L"x&c=abc&p=def"}, kClientRefused, L"abc"},
      {"c after p", {L"x&p=def&c=abc"}, kClientNormal, L""},
      {"c and p in different arguments", {L"&c=abc", L"&p=def"}, kClientNormal, L""},
      {"relogin wins over c and p", {L"&c=a&p=b", L"/RELOGIN=5"}, kClientReLogin, L"5"},
  };
  for (const KindCase& c : cases) {
    // Starts non-empty so that a row expecting an empty text fails if ParseCmdLine returns without
    // clearing the output.
    std::wstring text = L"stale";
    // The name labels a failure, as all rows share these two checks; a failed row does not stop
    // the later ones.
    EXPECT_EQ(ParseCmdLine(c.args, &text), c.kind) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

// The start-at-log-on and installer switches are found only as whole arguments.
TEST(CmdLineTest, HasSwitchMatchesWholeArguments) {
  EXPECT_TRUE(HasSwitch({L"/SELF_RUNNING"}, L"/SELF_RUNNING"));
  EXPECT_TRUE(HasSwitch({L"a", L"/SETUPEXCUTE"}, L"/SETUPEXCUTE"));
  EXPECT_FALSE(HasSwitch({L"/SELF_RUNNINGX"}, L"/SELF_RUNNING"));
  EXPECT_FALSE(HasSwitch({L"x /SELF_RUNNING"}, L"/SELF_RUNNING"));
  EXPECT_FALSE(HasSwitch({}, L"/SELF_RUNNING"));
}

// A restart passes its switch as one argument; the re-log-in carries only the code.
TEST(CmdLineTest, RestartArgumentsRoundTrip) {
  EXPECT_EQ(RestartArguments(7), std::vector<std::string>{"/RELOGIN=7"});
  EXPECT_EQ(RestartArguments(-10001), std::vector<std::string>{"/RELOGIN=-10001"});
  // Code 0 gives the plain restart switch instead of "/RELOGIN=0", so it does not come back as a
  // relogin.
  EXPECT_EQ(RestartArguments(0), std::vector<std::string>{"/RESTART"});
  std::wstring text;
  EXPECT_EQ(ParseCmdLine({L"/RELOGIN=7"}, &text), kClientReLogin);
  EXPECT_EQ(text, L"7");
}

}  // namespace
