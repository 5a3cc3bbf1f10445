// A setup package for the installer's tests that keeps to the package contract. It reads
// what to do from its environment:
//   FAKE_PACKAGE_STATES  states separated by ';', each "Msg|Pos|Max|State" written as given
//                        (a missing field is left out of the section)
//   FAKE_PACKAGE_EXIT    its exit code (0 by default)
//   FAKE_PACKAGE_HANG    when set, it sleeps until it is killed after its states
//   FAKE_PACKAGE_WAIT    a file it waits for (polling) before it ends
// It records its arguments in <DIR>/package-args, one a line, and puts a program file
// "Orvanemgr" (a copy of FAKE_PACKAGE_CLIENT when set) into the folder of /DIR=.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Contract/SetupContract.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/NamedEvent.h"
#include "plat/Text.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  return parts;
}

void WriteState(const std::string& state) {
  static const wchar_t* const kKeys[] = {setupcontract::kMsgKey, setupcontract::kPosKey, setupcontract::kMaxKey,
                                         setupcontract::kStateKey};
  const std::vector<std::string> fields = Split(state, '|');
  std::wstring lines;
  for (std::size_t i = 0; i < fields.size() && i < 4; ++i) {
    if (fields[i] == "-") continue;
    lines += std::wstring(kKeys[i]) + L"=" + plat::FromUtf8(fields[i]);
    lines.push_back(L'\0');
  }
  lines.push_back(L'\0');
  plat::WritePrivateProfileSectionW(setupcontract::kStateSection, lines.c_str(),
                                    plat::FromUtf8(setupcontract::StateFilePath()).c_str());
}

void Install(const std::string& dir, const std::vector<std::string>& args) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::ofstream record(dir + "/package-args");
  for (const std::string& arg : args) record << arg << "\n";
  const std::string client = plat::Env("FAKE_PACKAGE_CLIENT");
  std::ofstream program(dir + "/" + setupcontract::kClientProgram, std::ios::binary);
  if (!client.empty()) program << std::ifstream(client, std::ios::binary).rdbuf();
  program.close();
  ::chmod((dir + "/" + setupcontract::kClientProgram).c_str(), 0755);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string dir;
  for (const std::string& arg : args)
    if (arg.rfind(setupcontract::kDirSwitch, 0) == 0) dir = arg.substr(std::string(setupcontract::kDirSwitch).size());
  plat::NamedEvent face;
  plat::NamedEvent package;
  face.Create(setupcontract::kFaceEvent, false, true);
  package.Create(setupcontract::kPackageEvent, false, false);
  for (const std::string& state : Split(plat::Env("FAKE_PACKAGE_STATES"), ';')) {
    face.Wait(setupcontract::kFaceWaitMs);
    WriteState(state);
    package.Set();
  }
  face.Wait(setupcontract::kFaceWaitMs);
  if (!dir.empty()) Install(dir, args);
  while (!plat::Env("FAKE_PACKAGE_HANG").empty()) ::pause();
  const std::string waitFile = plat::Env("FAKE_PACKAGE_WAIT");
  while (!waitFile.empty() && ::access(waitFile.c_str(), F_OK) != 0) ::usleep(20000);
  return std::atoi(plat::Env("FAKE_PACKAGE_EXIT").c_str());
}
