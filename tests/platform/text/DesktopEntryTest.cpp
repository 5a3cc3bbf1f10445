#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "plat/DesktopEntry.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

// Program paths as one Exec argument: bare when plain, quoted with the reserved characters
// escaped otherwise, '%' doubled either way, then every backslash doubled for the string
// value; paths no Exec can hold give nothing.
TEST(DesktopEntryTest, ExecArgumentTable) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/bin/app", "/usr/bin/app"},
      {"/opt/my app/bin", R"("/opt/my app/bin")"},
      {"/a\"b", R"("/a\\"b")"},
      {"/a'b", R"("/a'b")"},
      {"/a$b`c", R"("/a\\$b\\`c")"},
      {"/a\\b", R"("/a\\\\b")"},
      {"/100%/x", "/100%%/x"},
      {"/100% off/x", R"("/100%% off/x")"},
      {"/路径/程序", "/路径/程序"},
      {"", ""},
      {"relative/app", ""},
      {"/a\nb", ""},
      {"/a\tb", ""},
  };
  for (const auto& [path, exec] : cases) EXPECT_EQ(plat::DesktopExecArgument(path), exec) << path;
  EXPECT_EQ(plat::DesktopExecProgram("/usr/bin/app"), "/usr/bin/app");
  EXPECT_EQ(plat::DesktopExecProgram("/100%/x"), "env /100%%/x");
  EXPECT_EQ(plat::DesktopExecProgram("/100%/a=b"), R"(sh -c "exec \\"\\$0\\" \\"\\$@\\"" /100%%/a=b)")
      << "env would take it for a variable";
  EXPECT_EQ(plat::DesktopExecProgram("/a=b"), "/a=b");
  EXPECT_EQ(plat::DesktopExecProgram("/a\nb"), "");
  EXPECT_EQ(plat::DesktopStringValue("/a\\b\nc\td"), "/a\\\\b\\nc\\td");
}

// What a desktop launches: gio reads an entry whose program lies in a folder named with
// characters the entry's format escapes or quotes ('%', '=', blanks, quotes, '$', '`',
// '\\', ';', '#', ...) and starts exactly that program with its argument.
TEST(DesktopEntryTest, GioLaunchesTheProgram) {
  if (::access("/usr/bin/gio", X_OK) != 0) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
  for (const char* name : {"100% a 'b' \"c\" $HOME `d` e\\f", "50%=off", "x=1 ;&#~ (y) <z>|*? 100%", "税=费"}) {
    support::TempDir dir;
    const std::string folder = dir.File(name);
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/run me";
    const std::string marker = dir.File("marker");
    support::WriteFile(program, "#!/bin/sh\necho \"$1\" > '" + marker + ".tmp' && mv '" + marker + ".tmp' '" +
                                    marker + "'\n");
    ::chmod(program.c_str(), 0755);
    const std::string entry = dir.File("t.desktop");
    support::WriteFile(entry, "[Desktop Entry]\nType=Application\nName=t\nExec=" + plat::DesktopExecProgram(program) +
                                  " 50%%\nPath=" + plat::DesktopStringValue(folder) + "\n");
    const support::ProgramRun run =
        support::RunProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "gio", "launch", entry});
    ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.output << support::ReadFile(entry);
    for (int i = 0; i < 3000 && !std::filesystem::exists(marker); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(support::ReadFile(marker), "50%\n") << name;
  }
}

}  // namespace
