// A stand-in for the note client and its installer. With "/S" and "/D=FOLDER" it installs
// itself: copies its program to FOLDER/JotterlysClient and writes the registry values the
// launcher reads (version from FAKE_NOTE_VERSION, else 3.3.0). Otherwise it is the client:
// it writes its arguments and what came on its standard input to FAKE_NOTE_RECORD.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "plat/Registry.h"
#include "plat/Text.h"

namespace {

int Install(const std::string& self, const std::string& folder) {
  const std::string program = folder + "/JotterlysClient";
  std::error_code error;
  std::filesystem::copy_file(self, program, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return 3;
  const char* version = std::getenv("FAKE_NOTE_VERSION");
  const wchar_t* appPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\JotterlysClient.exe";
  plat::Registry::SetString(plat::HKEY_LOCAL_MACHINE, appPaths, L"", plat::FromUtf8(program));
  plat::Registry::SetDword(plat::HKEY_LOCAL_MACHINE, appPaths, L"Installed", 1);
  plat::Registry::SetString(plat::HKEY_LOCAL_MACHINE,
                            L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumeo笔记pc客户端",
                            L"DisplayVersion", plat::FromUtf8(version != nullptr ? version : "3.3.0"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "/S" && std::string(argv[2]).rfind("/D=", 0) == 0)
    return Install(std::filesystem::read_symlink("/proc/self/exe").string(), std::string(argv[2]).substr(3));
  const char* record = std::getenv("FAKE_NOTE_RECORD");
  if (record == nullptr) return 2;
  std::ofstream out(record);
  for (int i = 1; i < argc; ++i) out << "arg:" << argv[i] << "\n";
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  out << "stdin:" << input;
  return 0;
}
