// The installer's state file as the setup package (another process) writes it and the
// install engine reads it at each state: the four keys of section "Setup", the numbers
// read as the C run-time reads them (compared with wcstoll) and the percent the wizard
// shows.

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "Contract/SetupContract.h"
#include "Engine/SetupState.h"
#include "FuzzTemp.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

// The key's text as the engine gets it: at most 63 characters.
std::wstring RawKey(const std::wstring& file, const wchar_t* key) {
  std::vector<wchar_t> buffer(64, L'\0');
  const plat::DWORD n =
      plat::GetPrivateProfileStringW(setupcontract::kStateSection, key, L"", buffer.data(), 64, file.c_str());
  return std::wstring(buffer.data(), n);
}

void CheckNumber(const std::wstring& text) {
  if (ParseInt64(text) != std::wcstoll(text.c_str(), nullptr, 10)) std::abort();
}

void CheckPercent(std::int64_t pos, std::int64_t max) {
  const std::int32_t percent = PercentOf(pos, max);
  if (max <= 0 && percent != 0) std::abort();
  if (max > 0 && pos >= 0 && pos <= max && (percent < 0 || percent > 100)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::UseHome("setup_state");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzztemp::Write("state.ini", data, size);
  const std::wstring file = plat::FromUtf8(path);
  CheckNumber(plat::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)));
  const std::wstring pos = RawKey(file, setupcontract::kPosKey);
  const std::wstring max = RawKey(file, setupcontract::kMaxKey);
  for (const std::wstring& text : {pos, max, RawKey(file, setupcontract::kStateKey)}) CheckNumber(text);
  CheckPercent(ParseInt64(pos), ParseInt64(max));

  const std::optional<SetupState> state = ReadSetupStateFile(path);
  if (!state) return 0;
  if (state->msg.empty() || state->msg.size() > 1023 || pos.empty() || max.empty()) std::abort();
  if (state->pos != ParseInt64(pos) || state->max != ParseInt64(max)) std::abort();
  return 0;
}
