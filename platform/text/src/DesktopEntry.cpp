/*
 * Turns a program path into text for a desktop entry's Exec key in two layers, command-line
 * quoting first and string escaping second. The order matters, because the second layer has to
 * double the backslashes the first one adds. A path that is not absolute or holds control
 * characters gives an empty result.
 */
#include "plat/DesktopEntry.h"

namespace plat {

namespace {

constexpr char kReserved[] = " \t\"'\\><~|&;$*?#()`";
// sh -c 'exec "$0" "$@"' as the Exec words before the program: the script quoted with its
// '"' and '$' escaped, then every backslash doubled for the string value.
constexpr char kShellStart[] = R"(sh -c "exec \\"\\$0\\" \\"\\$@\\"" )";

// Where char is signed, UTF-8 bytes would be negative and pass for controls, hence unsigned char.
bool HasControl(const std::string& text) {
  for (const unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace

std::string DesktopExecArgument(const std::string& program) {
  if (program.empty() || program[0] != '/' || HasControl(program)) return {};
  const bool quote = program.find_first_of(kReserved) != std::string::npos;
  std::string argument = quote ? "\"" : "";
  for (const char c : program) {
    // A $ becomes \$ here and \\$ after DesktopStringValue; a backslash ends up as four.
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
    if (c == '%') argument += '%';
    argument += c;
  }
  if (quote) argument += '"';
  return DesktopStringValue(argument);
}

std::string DesktopExecProgram(const std::string& program) {
  const std::string argument = DesktopExecArgument(program);
  if (argument.empty() || program.find('%') == std::string::npos) return argument;
  // env takes an operand with = for a variable assignment, so such a path goes through sh and
  // arrives as $0.
  return (program.find('=') == std::string::npos ? std::string("env ") : std::string(kShellStart)) + argument;
}

std::string DesktopStringValue(const std::string& text) {
  std::string value;
  for (const char c : text) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      default: value += c;
    }
  }
  return value;
}

}  // namespace plat
