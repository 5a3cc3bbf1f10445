#pragma once

#include <span>
#include <string>
#include <string_view>

#include "server/src/config/ConfigParam.h"

// The keys of section "SDK" that fill tagConfigParam, with their defaults.

using ConfigTextMember = std::wstring tagConfigParam::*;
using ConfigIntMember = int tagConfigParam::*;

// Every text and every integer member of the record.
std::span<const ConfigTextMember> ConfigTextMembers();
std::span<const ConfigIntMember> ConfigIntMembers();

// Longest text a member holds; longer values are cut.
inline constexpr std::size_t kConfigTextMax = 254;

// Reads every key of section "SDK" of file, with its default, into record. userType 0 or 1
// selects the client-type and channel keys; with any other value those three members keep
// what record holds.
void ReadConfigRecord(const std::wstring& file, int userType, tagConfigParam& record);

// Replaces each occurrence of find, going on behind the inserted text; an empty find
// changes nothing.
void ReplaceAll(std::wstring& text, std::wstring_view find, std::wstring_view replacement);
