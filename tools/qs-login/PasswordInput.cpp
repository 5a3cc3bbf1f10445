#include "PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

constexpr std::size_t kMaxLine = 4096;

// Echo off on a terminal for the life of the object.
class NoEcho {
 public:
  explicit NoEcho(int fd) : fd_(fd), terminal_(::tcgetattr(fd, &saved_) == 0) {
    if (!terminal_) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd_, TCSAFLUSH, &quiet);
  }
  ~NoEcho() {
    if (terminal_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

  bool Terminal() const { return terminal_; }

 private:
  const int fd_;
  termios saved_{};
  const bool terminal_;
};

void WriteAll(int fd, const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// One line of input without its line end; false with *error when there is none.
bool ReadLine(int input, std::string* line, std::string* error) {
  line->clear();
  bool any = false;
  for (char c;;) {
    const ssize_t n = ::read(input, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::string("cannot read the password from standard input: ") + std::strerror(errno) + "\n";
      return false;
    }
    if (n == 0) break;
    any = true;
    if (c == '\n') break;
    if (line->size() == kMaxLine) {
      *error = "the password line on standard input is longer than 4096 bytes\n";
      return false;
    }
    line->push_back(c);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  if (!any) *error = "standard input ended before the password (\"-\" reads it from there, one line)\n";
  return any;
}

}  // namespace

bool ReadPasswordArguments(std::vector<std::string>& args, const std::vector<PasswordArgument>& passwords, int input,
                           int promptTo, std::string* error) {
  for (const PasswordArgument& password : passwords) {
    if (password.index >= args.size() || args[password.index] != kPasswordFromInput) continue;
    const NoEcho quiet(input);
    if (quiet.Terminal()) WriteAll(promptTo, password.prompt);
    if (!ReadLine(input, &args[password.index], error)) return false;
  }
  return true;
}

bool ReadPasswordArguments(const char* tool, std::vector<std::string>& args,
                           const std::vector<PasswordArgument>& passwords) {
  std::string error;
  if (ReadPasswordArguments(args, passwords, STDIN_FILENO, STDERR_FILENO, &error)) return true;
  std::cerr << tool << ": " << error << std::flush;
  return false;
}

std::vector<PasswordArgument> LoginPasswordArguments(const std::vector<std::string>& args) {
  const std::string command = args.empty() ? std::string() : args[0];
  if (args.size() == 2) return {{1, "password: "}};
  if (command == "sms") return {{2, "code: "}};
  if (command == "passwd") return {{2, "old password: "}, {3, "new password: "}};
  return {{2, "password: "}};
}
