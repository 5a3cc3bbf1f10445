#pragma once

#include <string>
#include <string_view>
#include <vector>

// The kinds of start the command line asks for.
enum ClientType : int {
  kClientRefused = 1,    // "&c=" ... "&p=" without a switch; refused at start-up
  kClientRestart = 2,    // "/RESTART"
  kClientReLogin = 3,    // "/RELOGIN=<code>"
  kClientNormal = 4,     // no switch
  kClientWebCall = 5,    // "/WEBPLUGCALL"
  kClientWebSwitch = 6,  // set internally: a web start that made the running client quit
};

// The kind of start for the program's arguments (argv without the program path). A switch
// counts only as an argument of its own, matched case-sensitively, in the order "/RESTART",
// "/WEBPLUGCALL", "/RELOGIN"; text holding a switch inside a longer argument changes
// nothing. text receives the kind's value: the code of "/RELOGIN=" up to the first blank
// (empty without "="), the argument after "/WEBPLUGCALL" (the name of the browser side's
// hand-over channel), the text between "&c=" and a later "&p=" of one argument for
// kClientRefused, else empty (log-in texts never travel on the command line).
int ParseCmdLine(const std::vector<std::wstring>& args, std::wstring* text);

// True when one argument is exactly the switch.
bool HasSwitch(const std::vector<std::wstring>& args, std::wstring_view name);

// The arguments a restart passes to the new process: "/RELOGIN=<code>" for a non-zero code,
// else "/RESTART".
std::vector<std::string> RestartArguments(int reLoginCode);
