// msgbox-demo TEXT CAPTION BUTTONFLAGS ICONFLAGS AUTOCLOSE_MS [CHECKTEXT]
// Shows one message box with UMessageBox, prints its result (and the check state when the
// flags ask for a check box) and exits with the result.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "OrvaneMsgBox.h"
#include "plat/Text.h"
#include "plat/ui/Application.h"

namespace {

// A number in C notation (decimal, 0x hex); false for anything else.
bool ParseNumber(const char* text, plat::UINT* value) {
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(text, &end, 0);
  if (end == text || *end != '\0' || parsed > 0xFFFFFFFFul) return false;
  *value = static_cast<plat::UINT>(parsed);
  return true;
}

int Usage() {
  std::fputs("usage: msgbox-demo TEXT CAPTION BUTTONFLAGS ICONFLAGS AUTOCLOSE_MS [CHECKTEXT]\n", stderr);
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  plat::UINT buttons = 0;
  plat::UINT icons = 0;
  plat::UINT autoClose = 0;
  if (argc < 6 || argc > 7) return Usage();
  if (!ParseNumber(argv[3], &buttons) || !ParseNumber(argv[4], &icons) || !ParseNumber(argv[5], &autoClose)) {
    return Usage();
  }
  const std::wstring text = plat::FromUtf8(argv[1]);
  const std::wstring caption = plat::FromUtf8(argv[2]);
  const std::wstring checkText = argc == 7 ? plat::FromUtf8(argv[6]) : std::wstring();
  plat::ui::Application app(argc, argv);
  int check = 0;
  const int result =
      UMessageBox(nullptr, text.c_str(), caption.c_str(), buttons, icons, 0, autoClose, checkText.c_str(), &check);
  std::printf("result=%d\n", result);
  if (buttons & 0x3000) std::printf("check=%d\n", check);
  return result;
}
