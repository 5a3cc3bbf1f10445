/*
 * Turns plug object calls into the codes and texts for a page; a command is started first, then
 * waited for.
 */
#include "webplug/PageCall.h"

#include "ResultCode/WebPlugResultCode.h"
#include "plat/Text.h"

namespace pagecall {

int WebCommand(IPlugInterface& plug, const WebArg& login, const WebArg& command) {
  std::wstring ret;
  plug.WebCommandToOrvanemgr(login, command, &ret);
  // ret stays empty when nothing started, and the log-in's kind then picks the code.
  if (ret != L"0") return login.kind == WebArg::Kind::kString ? webplugcode::kComponentFailed : webplugcode::kBadArguments;
  const int result = plug.WaitForHandOver(kHandOverWaitMs);
  // A negative result, such as -1 on timeout, becomes 10005.
  return result < 0 ? webplugcode::kHandOverFailed : result;
}

std::wstring Version(IPlugInterface& plug) {
  std::wstring version;
  plug.GetVersion(&version);
  return version;
}

std::string CodeLine(int code) {
  const int index = FindResultText(code);
  return "code: " + std::to_string(code) + " " +
         (index >= 0 ? plat::ToUtf8(WebPlugResultCode[static_cast<std::size_t>(index)].text) : std::string());
}

}  // namespace pagecall
