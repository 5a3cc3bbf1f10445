#include "Package/StateReporter.h"

#include <algorithm>

#include "Contract/SetupContract.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr std::size_t kLongestText = 1023;

// The ini store keeps one line per key.
std::wstring OneLine(std::wstring text) {
  text.resize(std::min(text.size(), kLongestText));
  for (wchar_t& c : text)
    if (c == L'\r' || c == L'\n') c = L' ';
  return text;
}

}  // namespace

bool StateReporter::Open() {
  using namespace setupcontract;
  const plat::DWORD face = face_.Create(kFaceEvent, false, true);
  const plat::DWORD package = package_.Create(kPackageEvent, false, false);
  waitForFace_ = face == plat::ERROR_ALREADY_EXISTS;
  return face_.IsOpen() && package_.IsOpen() && (face == plat::ERROR_SUCCESS || face == plat::ERROR_ALREADY_EXISTS) &&
         (package == plat::ERROR_SUCCESS || package == plat::ERROR_ALREADY_EXISTS);
}

bool StateReporter::Report(const std::wstring& text, std::int64_t pos, std::int64_t max, int state) {
  using namespace setupcontract;
  if (waitForFace_ && face_.Wait(kFaceWaitMs) != plat::WAIT_OBJECT_0) waitForFace_ = false;
  std::wstring lines;
  for (const std::wstring& line : {std::wstring(kMsgKey) + L"=" + OneLine(text),
                                   std::wstring(kPosKey) + L"=" + std::to_wstring(pos),
                                   std::wstring(kMaxKey) + L"=" + std::to_wstring(max),
                                   std::wstring(kStateKey) + L"=" + std::to_wstring(state)}) {
    lines += line;
    lines.push_back(L'\0');
  }
  lines.push_back(L'\0');
  const std::wstring file = plat::FromUtf8(StateFilePath());
  const bool written = plat::WritePrivateProfileSectionW(kStateSection, lines.c_str(), file.c_str()) != 0;
  if (package_.IsOpen()) package_.Set();
  return written;
}
