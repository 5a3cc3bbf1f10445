#pragma once

#include <string>
#include <vector>

// The web address a push message opens. The message's address is a template from the
// service with the placeholders "#rcsToken#", "#source#" and "#account#".
struct PushAddressValues {
  std::wstring token;    // the user's token of the domain "AAS"
  std::wstring account;  // the logged-in account
  // Hosts that may receive the token (compared without case); the token is left out of an
  // address on any other host.
  std::vector<std::wstring> tokenHosts;
};

// Every "#source#" becomes "pc", every "#account#" the account and every "#rcsToken#" the
// token, or nothing when the address's host is not one of the token hosts; the values are
// percent-encoded. Empty when the result is no http or https address (other schemes, spaces
// or control characters), which is then never opened.
std::wstring MakePushAddress(const std::wstring& url, const PushAddressValues& values);

// The host of an http or https address, lower case, without user part and port; empty
// when there is none.
std::wstring WebAddressHost(const std::wstring& address);

// Splits a comma list of host names, trimming spaces and dropping empty entries.
std::vector<std::wstring> SplitHostList(const std::wstring& list);
