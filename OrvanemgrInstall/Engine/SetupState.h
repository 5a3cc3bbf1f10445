#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One state the setup package wrote into its state file (see Contract/SetupContract.h).
struct SetupState {
  std::wstring msg;
  std::int64_t pos = 0;
  std::int64_t max = 0;
  std::int32_t kind = 0;  // the low 32 bits of "State"
};

// A decimal as the C run-time's 64-bit conversion reads it: leading white space, one sign,
// digits up to the first other character; 0 without digits. Too many digits saturate.
std::int64_t ParseInt64(const std::wstring& text);

// Pos * 100 / Max truncated towards zero, its low 32 bits; 0 when max is 0 or negative.
std::int32_t PercentOf(std::int64_t pos, std::int64_t max);

// The four keys of section "Setup" read in order; nothing when one is missing or empty
// (Msg longest 1023 characters, the numbers 63).
std::optional<SetupState> ReadSetupStateFile(const std::string& path);
