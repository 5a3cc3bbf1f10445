#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <string>
#include <vector>

#include "PasswordInput.h"
#include "plat/Folders.h"
#include "plat/Process.h"
#include "plat/UniqueFd.h"

namespace {

struct ReadResult {
  bool ok = false;
  std::vector<std::string> args;
  std::string error;
};

ReadResult ReadFrom(int input, std::vector<std::string> args, const std::vector<PasswordArgument>& passwords) {
  ReadResult result;
  result.ok = ReadPasswordArguments(args, passwords, input, input, &result.error);
  result.args = std::move(args);
  return result;
}

// A pipe that holds text and then ends, as a redirected standard input does.
plat::UniqueFd InputOf(const std::string& text) {
  int fds[2];
  if (::pipe(fds) != 0) return plat::UniqueFd();
  plat::UniqueFd read(fds[0]), write(fds[1]);
  if (::write(write.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) return plat::UniqueFd();
  return read;
}

// What the terminal's other side received until text appeared; "" after 30 s without it.
std::string ReadUntil(int master, const std::string& text) {
  std::string seen;
  while (seen.find(text) == std::string::npos) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 30000) != 1) return "";
    char buffer[256];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return "";
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return seen;
}

// "-" takes lines of standard input in the order listed, without their line ends; other
// arguments and those past the end are left as they are; input that ends before a line, or
// a line past 4096 bytes, is refused with a word why.
TEST(PasswordInputTest, DashTakesOneLineEach) {
  struct Case {
    std::vector<std::string> args;
    std::vector<PasswordArgument> passwords;
    std::string input;
    bool ok;
    std::vector<std::string> expected;
  };
  const std::vector<PasswordArgument> oldAndNew = {{2, "old: "}, {3, "new: "}};
  const std::string longLine(4097, 'x');
  const Case cases[] = {
      {{"acc", "-"}, kAccountPasswordArgument, "秘密 pass\nnext\n", true, {"acc", "秘密 pass"}},
      {{"acc", "-", "ls"}, kAccountPasswordArgument, "crlf\r\n", true, {"acc", "crlf", "ls"}},
      {{"acc", "-"}, kAccountPasswordArgument, "no line end", true, {"acc", "no line end"}},
      {{"acc", "-"}, kAccountPasswordArgument, "\n", true, {"acc", ""}},
      {{"passwd", "acc", "-", "-"}, oldAndNew, "old\nnew\n", true, {"passwd", "acc", "old", "new"}},
      {{"passwd", "acc", "given", "-"}, oldAndNew, "new\n", true, {"passwd", "acc", "given", "new"}},
      {{"acc", "literal"}, kAccountPasswordArgument, "", true, {"acc", "literal"}},
      {{"acc"}, kAccountPasswordArgument, "", true, {"acc"}},
      {{"acc", "-"}, kAccountPasswordArgument, "", false, {}},
      {{"passwd", "acc", "-", "-"}, oldAndNew, "only old\n", false, {}},
      {{"acc", "-"}, kAccountPasswordArgument, longLine + "\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 40));
    const plat::UniqueFd input = InputOf(c.input);
    ASSERT_TRUE(input.Valid());
    const ReadResult result = ReadFrom(input.Get(), c.args, c.passwords);
    EXPECT_EQ(result.ok, c.ok) << result.error;
    EXPECT_EQ(result.ok ? result.args : std::vector<std::string>{}, c.expected);
    EXPECT_EQ(result.error.empty(), c.ok) << result.error;
  }
}

// qs-login's command lines name their secrets: PASSWORD, CODE, OLD and NEW.
TEST(PasswordInputTest, LoginCommandLinesNameTheirSecrets) {
  const std::pair<std::vector<std::string>, std::vector<std::size_t>> cases[] = {
      {{"acc", "-"}, {1}},
      {{"sms", "acc", "-"}, {2}},
      {{"refresh", "acc", "-"}, {2}},
      {{"logout", "acc", "-"}, {2}},
      {{"passwd", "acc", "-", "-"}, {2, 3}},
  };
  for (const auto& [args, indexes] : cases) {
    std::vector<std::size_t> named;
    for (const PasswordArgument& password : LoginPasswordArguments(args)) named.push_back(password.index);
    EXPECT_EQ(named, indexes) << args[0];
  }
}

// At a terminal the prompt is shown, the typed password is not echoed (the line end is, so
// the next output starts a line), and the terminal's echo is back afterwards.
TEST(PasswordInputTest, TerminalShowsThePromptAndNoEcho) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const plat::UniqueFd masterFd(master), slaveFd(slave);
  std::future<ReadResult> reading = std::async(std::launch::async, [&] {
    return ReadFrom(slaveFd.Get(), {"acc", "-"}, {{1, "Password for acc: "}});
  });
  const std::string prompt = ReadUntil(master, "Password for acc: ");
  ASSERT_FALSE(prompt.empty()) << "no prompt";
  const std::string typed = "typed secret\n";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const ReadResult result = reading.get();
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.args[1], "typed secret");
  // The terminal echoes in order: what it echoed of the line comes before its line end.
  const std::string echoed = ReadUntil(master, "\n");
  ASSERT_FALSE(echoed.empty()) << "the line end is echoed";
  EXPECT_EQ(echoed.find("secret"), std::string::npos) << echoed;
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u) << "echo restored";
}

// Lines typed ahead at a terminal, faster than the prompts come, are neither lost nor
// echoed: the old and the new password both arrive, and the line after them is still there
// for whatever reads the terminal next.
TEST(PasswordInputTest, LinesTypedAheadStay) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const plat::UniqueFd masterFd(master), slaveFd(slave);
  std::future<ReadResult> reading = std::async(std::launch::async, [&] {
    return ReadFrom(slaveFd.Get(), {"passwd", "acc", "-", "-"}, {{2, "old: "}, {3, "new: "}});
  });
  ASSERT_FALSE(ReadUntil(master, "old: ").empty()) << "no prompt";
  const std::string typed = "old secret\nnew secret\nnext command\n";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    const std::string again = "typed again\n";  // what was typed ahead is gone: let the reader end
    ASSERT_EQ(::write(master, again.data(), again.size()), static_cast<ssize_t>(again.size()));
  }
  const ReadResult result = reading.get();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.args[2], "old secret");
  EXPECT_EQ(result.args[3], "new secret");
  pollfd ready{slave, POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 0), 1) << "the line after the passwords is gone";
  char rest[64] = {};
  EXPECT_EQ(std::string(rest, static_cast<std::size_t>(std::max<ssize_t>(0, ::read(slave, rest, sizeof rest)))),
            "next command\n");
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u) << "echo restored";
}

// Ctrl-C at the prompt of a tool (qs-login) ends it as Ctrl-C does, and its terminal echoes
// again afterwards.
TEST(PasswordInputTest, CtrlCAtThePromptGivesTheTerminalBack) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const plat::UniqueFd masterFd(master), slaveFd(slave);
  const std::string terminal = ::ttyname(slave);
  // The tool in a session of its own whose controlling terminal is the pty, as in a shell.
  const std::vector<std::string> argv = {"sh", "-c", "exec setsid -c \"$0\" acc - <\"$1\" >\"$1\" 2>&1",
                                         plat::JoinPath(plat::ProgramDir(), "qs-login"), terminal};
  pid_t tool = -1;
  ASSERT_EQ(plat::Spawn({argv, {}, {}}, &tool), plat::ERROR_SUCCESS);
  const std::string prompt = ReadUntil(master, "password: ");
  if (prompt.empty()) {
    ::kill(tool, SIGKILL);
    plat::WaitProcess(tool, plat::INFINITE, nullptr);
  }
  ASSERT_FALSE(prompt.empty()) << "no prompt";
  ASSERT_EQ(::write(master, "\x03", 1), 1);
  int exitCode = -1;
  ASSERT_EQ(plat::WaitProcess(tool, 30000, &exitCode), plat::WAIT_OBJECT_0) << "Ctrl-C did not end the tool";
  EXPECT_EQ(exitCode, 128 + SIGINT);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u) << "the terminal was left without echo";
}

}  // namespace
