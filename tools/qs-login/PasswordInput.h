#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A password given as "-" on the command line is read from standard input instead: every
// local user can read a process's command line (/proc/PID/cmdline), nobody else its input.
inline constexpr char kPasswordFromInput[] = "-";

// A command-line argument that holds a password, and the prompt that asks for it at a
// terminal.
struct PasswordArgument {
  std::size_t index;  // program name left out
  const char* prompt;
};

// Replaces each listed argument that is "-" (those past the end are left out) with one line
// read from input, in the order listed, without its line end ("\n" or "\r\n"); the last line
// may lack one. When input is a terminal, the prompt is written to promptTo and the typed
// lines are not echoed; the terminal's settings are restored afterwards, also when SIGINT,
// SIGQUIT or SIGTERM ends the program at the prompt (the signal then takes its course).
// Reads input a byte at a time and drops nothing, so lines typed ahead past the ones taken
// stay for the next reader. False, with *error set to a line
// for the user, when input ends before a line, cannot be read, or a line passes 4096 bytes.
bool ReadPasswordArguments(std::vector<std::string>& args, const std::vector<PasswordArgument>& passwords, int input,
                           int promptTo, std::string* error);

// ReadPasswordArguments from standard input, prompting on standard error; a failure is
// printed there after "tool: ".
bool ReadPasswordArguments(const char* tool, std::vector<std::string>& args,
                           const std::vector<PasswordArgument>& passwords);

// The password arguments of qs-login's command lines: PASSWORD, CODE, OLD and NEW.
std::vector<PasswordArgument> LoginPasswordArguments(const std::vector<std::string>& args);

// The password argument of the tools whose command line starts ACCOUNT PASSWORD.
inline const std::vector<PasswordArgument> kAccountPasswordArgument = {{1, "password: "}};
