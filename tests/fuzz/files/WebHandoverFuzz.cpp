// The web hand-over's XML as a page or a web start sends it: the request check of the
// running client (CheckWebPullParam) and the log-in values a web start reads (ParseCmdParam).
// Input: a first byte 0 takes the rest as the UTF-16LE text of the request channel, any
// other the whole input as UTF-8 (easier to mutate). The check gives one of its indexes; the
// log-in values come from the text's own characters.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "IpcWindow/WebPlugWire.h"
#include "IpcWindow/WebResult.h"
#include "IpcWindow/WebXml.h"
#include "plat/Text.h"

namespace {

bool IsOperatorNumber(const std::wstring& account) {
  return account.size() == 11 && account[0] == L'1' && account.find_first_not_of(L"0123456789") == std::wstring::npos;
}

std::wstring TextOf(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && bytes[0] == '\0') return webwire::ReadText(bytes.substr(1));
  return plat::FromUtf8(bytes);
}

bool Inside(const std::wstring& value, const std::wstring& text) { return value.size() <= text.size(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text = TextOf(data, size);
  const int index = CheckWebPullParam(text, {IsOperatorNumber, L"13800138000"});
  if (index != webresult::kSuccess && index != webresult::kBadRequest && index != webresult::kParamInvalid &&
      index != webresult::kOtherAccount) {
    std::abort();
  }
  WebLoginParam param;
  const int parsed = ParseCmdParam(text, param, kWebStartKind);
  if ((parsed != 0 && parsed != -1) || param.loginText != text) std::abort();
  if (!Inside(param.account, text) || !Inside(param.token, text) || !Inside(param.userid, text)) std::abort();
  return 0;
}
