/*
 * Hides credential texts in a log-in reply by plain text search, without parsing it as XML, so a
 * reply that is cut short can still be masked.
 */
#include "server/src/aas/LoginReplyMask.h"

namespace {

constexpr const wchar_t* kCredentials[] = {L"token", L"imspwd", L"svnpwd", L"accessToken",
                                           L"tmpTicket", L"extSecInfo", L"retsecinf"};
constexpr wchar_t kMask[] = L"******";

void MaskElement(std::wstring& text, const std::wstring& name) {
  const std::wstring open = L"<" + name + L">";
  const std::wstring close = L"</" + name + L">";
  for (std::size_t at = text.find(open); at != std::wstring::npos; at = text.find(open, at)) {
    const std::size_t from = at + open.size();
    const std::size_t end = text.find(close, from);
    // Without a closing tag, everything to the end is replaced. "<token>abc</token>" becomes
    // "<token>******</token>".
    text.replace(from, end == std::wstring::npos ? std::wstring::npos : end - from, kMask);
    at = from;
  }
}

}  // namespace

std::wstring MaskLoginReply(std::wstring text) {
  for (const wchar_t* name : kCredentials) MaskElement(text, name);
  return text;
}
