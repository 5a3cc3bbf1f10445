#pragma once

#include <string>

// The account centre's page for binding a mobile number to the account.
struct BindPageSettings {
  std::wstring centrePage;   // config.ini [ORVANEMGR] USERMSGHEADER_HTTP
  std::wstring centreHost;   // [ORVANEMGR] ACCOUNT_CENTRE_HOST: host of the return address
  std::wstring checkPrefix;  // [ORVANEMGR] BINDNUM_CHECK_PREFIX: shared with the centre
};

// centrePage + "?optype=6&sourceid=5&backurl=" + return address, "&gateid=" and
// "&artifact=" when not empty, "&check=" + lower-case MD5 of the UTF-8 text checkPrefix +
// return address + gateId + artifact. The return address is centreHost +
// "/Orvane/proxy/wqa.jsp". Each value in the address is percent-encoded; the check covers
// the values as they are.
std::wstring BindPageAddress(const BindPageSettings& settings, const std::wstring& gateId,
                             const std::wstring& artifact);

// The UTF-8 bytes of text with everything but A-Z, a-z, 0-9 and "-._~" as %XX.
std::wstring PercentEncode(const std::wstring& text);
