#include "PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <iterator>

namespace {

constexpr std::size_t kMaxLine = 4096;
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM};

// The terminal that NoEcho quietened, for the signal handler; one at a time.
int quietTerminal = -1;
termios loudSettings{};
struct sigaction previousActions[std::size(kEndingSignals)];

// A signal that ends the program at the prompt: the terminal echoes again, then the
// signal takes its course as it would have.
void GiveTerminalBack(int signal) {
  if (quietTerminal >= 0) ::tcsetattr(quietTerminal, TCSANOW, &loudSettings);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
  }
  ::raise(signal);  // blocked until this handler returns
}

// Echo off on a terminal for the life of the object; one at a time. The terminal gets its
// settings back without losing what was typed ahead (the next reader's lines), also when
// Ctrl-C, Ctrl-\ or SIGTERM ends the program meanwhile.
class NoEcho {
 public:
  explicit NoEcho(int fd) : terminal_(::tcgetattr(fd, &loudSettings) == 0) {
    if (!terminal_) return;
    quietTerminal = fd;
    CatchEndingSignals();
    termios quiet = loudSettings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd, TCSANOW, &quiet);
  }
  ~NoEcho() {
    if (!terminal_) return;
    ::tcsetattr(quietTerminal, TCSANOW, &loudSettings);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (caught_[i]) ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
    }
    quietTerminal = -1;
  }
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

  bool Terminal() const { return terminal_; }

 private:
  // Signals the program ignores stay ignored.
  void CatchEndingSignals() {
    struct sigaction give{};
    give.sa_handler = &GiveTerminalBack;
    sigemptyset(&give.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&give.sa_mask, signal);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      caught_[i] = ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]) == 0 &&
                   previousActions[i].sa_handler != SIG_IGN &&
                   ::sigaction(kEndingSignals[i], &give, nullptr) == 0;
    }
  }

  const bool terminal_;
  bool caught_[std::size(kEndingSignals)] = {};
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
  const auto fromInput = [&args](const PasswordArgument& password) {
    return password.index < args.size() && args[password.index] == kPasswordFromInput;
  };
  if (std::none_of(passwords.begin(), passwords.end(), fromInput)) return true;
  const NoEcho quiet(input);
  for (const PasswordArgument& password : passwords) {
    if (!fromInput(password)) continue;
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
