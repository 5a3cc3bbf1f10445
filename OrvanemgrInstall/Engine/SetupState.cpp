/*
 * Reads the setup package's progress state from an ini file and turns its text into numbers.
 * ReadSetupStateFile fetches each key through ReadKey and gives up at the first one absent, so a
 * caller gets a complete state or none. ParseInt64 then converts the numeric fields, and PercentOf
 * is the separate step from position and maximum to a percentage.
 */
#include "Engine/SetupState.h"

#include <cwctype>
#include <limits>
#include <vector>

#include "Contract/SetupContract.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kMsgChars = 1024;
constexpr plat::DWORD kNumberChars = 64;

// The default is an empty string, so a missing key and an empty value both return length 0 and
// cannot be told apart.
std::optional<std::wstring> ReadKey(const std::wstring& file, const wchar_t* key, plat::DWORD size) {
  std::vector<wchar_t> buffer(size, L'\0');
  const plat::DWORD n = plat::GetPrivateProfileStringW(setupcontract::kStateSection, key, L"", buffer.data(), size,
                                                       file.c_str());
  if (n == 0) return std::nullopt;
  return std::wstring(buffer.data(), n);
}

}  // namespace

std::int64_t ParseInt64(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  // The limit applies to the digits without their sign. For "-9223372036854775808" the last digit
  // trips the check below, and the saturated result is exactly that minimum.
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - L'0');
    // Checked before the step, which would wrap past 64 bits.
    if (value > (kLimit - digit) / 10) {
      return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    value = value * 10 + digit;
  }
  const auto signedValue = static_cast<std::int64_t>(value);
  return negative ? -signedValue : signedValue;
}

std::int32_t PercentOf(std::int64_t pos, std::int64_t max) {
  if (max <= 0) return 0;
  // The product is formed in 128 bits because pos * 100 can exceed 64. 1 of 3 gives 33 and -1 of 3
  // gives -33; nothing is clamped, so 3 of 2 gives 150.
  const __int128 percent = static_cast<__int128>(pos) * 100 / max;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(percent)));
}

std::optional<SetupState> ReadSetupStateFile(const std::string& path) {
  const std::wstring file = plat::FromUtf8(path);
  SetupState state;
  const auto msg = ReadKey(file, setupcontract::kMsgKey, kMsgChars);
  if (!msg) return std::nullopt;
  const auto pos = ReadKey(file, setupcontract::kPosKey, kNumberChars);
  if (!pos) return std::nullopt;
  const auto max = ReadKey(file, setupcontract::kMaxKey, kNumberChars);
  if (!max) return std::nullopt;
  const auto kind = ReadKey(file, setupcontract::kStateKey, kNumberChars);
  if (!kind) return std::nullopt;
  state.msg = *msg;
  state.pos = ParseInt64(*pos);
  state.max = ParseInt64(*max);
  // Goes through unsigned types to keep just the low 32 bits: "4294967297" becomes 1, and "-1"
  // stays -1.
  state.kind = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ParseInt64(*kind))));
  return state;
}
