/*
 * Builds the binding page's address, with a checksum over the same values that the query carries.
 * PercentEncode makes each value fit for the query, while the checksum takes the raw text.
 */
#include "BindNumDlg/BindPageAddress.h"

#include "Crypt/Hex.h"
#include "plat/Text.h"

namespace {

constexpr wchar_t kBackPath[] = L"/Orvane/proxy/wqa.jsp";

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::wstring PercentEncode(const std::wstring& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::wstring encoded;
  // Works on UTF-8 bytes, so one character can give several groups: "é" is C3 A9 and becomes
  // "%C3%A9". The unsigned type keeps c >> 4 within 0 to 15.
  for (const unsigned char c : plat::ToUtf8(text)) {
    if (Unreserved(c)) {
      encoded += static_cast<wchar_t>(c);
    } else {
      encoded += L'%';
      encoded += static_cast<wchar_t>(kDigits[c >> 4]);
      encoded += static_cast<wchar_t>(kDigits[c & 0x0F]);
    }
  }
  return encoded;
}

std::wstring BindPageAddress(const BindPageSettings& settings, const std::wstring& gateId,
                             const std::wstring& artifact) {
  const std::wstring back = settings.centreHost + kBackPath;
  std::wstring address = settings.centrePage + L"?optype=6&sourceid=5&backurl=" + PercentEncode(back);
  if (!gateId.empty()) address += L"&gateid=" + PercentEncode(gateId);
  if (!artifact.empty()) address += L"&artifact=" + PercentEncode(artifact);
  // The order of the joined parts is part of the result. An empty gateId or artifact adds nothing
  // here, just as its parameter is left out above.
  const std::string check = Md5HexCase(plat::ToUtf8(settings.checkPrefix + back + gateId + artifact), false);
  return address + L"&check=" + plat::FromUtf8(check);
}
