/*
 * Turns the argument list into a start kind plus one text, and builds the arguments that tell a
 * restarted client its kind. ParseCmdLine tests the kinds in a fixed order and returns at the
 * first match, so a switch anywhere in the list wins over kinds tested later. RestartArguments
 * writes the forms that ParseCmdLine reads back.
 */
#include "App/CmdLine.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kReLogin = L"/RELOGIN";

// The code after "/RELOGIN=": up to the first blank.
std::wstring ReLoginCode(const std::wstring& arg) {
  if (arg.size() <= kReLogin.size() || arg[kReLogin.size()] != L'=') return {};
  const std::wstring rest = arg.substr(kReLogin.size() + 1);
  // Without a blank, find gives npos and substr keeps the whole rest: "12 x" gives "12", "12"
  // stays as it is.
  return rest.substr(0, rest.find(L' '));
}

bool IsReLogin(const std::wstring& arg) {
  // The switch must end the argument or be followed by "=", so "/RELOGINX" does not match.
  return arg.starts_with(kReLogin) && (arg.size() == kReLogin.size() || arg[kReLogin.size()] == L'=');
}

// The text between "&c=" and a later "&p=" of one argument.
bool RefusedText(const std::wstring& arg, std::wstring* text) {
  const std::size_t c = arg.find(L"&c=");
  if (c == std::wstring::npos) return false;
  const std::size_t p = arg.find(L"&p=", c + 3);
  if (p == std::wstring::npos) return false;
  *text = arg.substr(c + 3, p - c - 3);
  return true;
}

}  // namespace

bool HasSwitch(const std::vector<std::wstring>& args, std::wstring_view name) {
  for (const std::wstring& arg : args)
    if (arg == name) return true;
  return false;
}

int ParseCmdLine(const std::vector<std::wstring>& args, std::wstring* text) {
  text->clear();
  if (HasSwitch(args, L"/RESTART")) return kClientRestart;
  if (const auto web = std::find(args.begin(), args.end(), L"/WEBPLUGCALL"); web != args.end()) {
    if (web + 1 != args.end()) *text = *(web + 1);
    return kClientWebCall;
  }
  for (const std::wstring& arg : args) {
    if (IsReLogin(arg)) {
      *text = ReLoginCode(arg);
      return kClientReLogin;
    }
  }
  for (const std::wstring& arg : args)
    if (RefusedText(arg, text)) return kClientRefused;
  return kClientNormal;
}

std::vector<std::string> RestartArguments(int reLoginCode) {
  if (reLoginCode != 0) return {"/RELOGIN=" + std::to_string(reLoginCode)};
  return {"/RESTART"};
}
