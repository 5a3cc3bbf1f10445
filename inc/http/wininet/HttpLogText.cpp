/*
 * Turns headers and bodies into log text; the wide header form goes through the UTF-8 one, where
 * MaskCredentials masks it.
 */
#include "http/wininet/HttpLogText.h"

#include "server/src/log/LogMask.h"
#include "text/CodePage.h"

std::wstring MaskedHeaderText(const std::wstring& header) { return MaskedHeaderText(WideToUtf8(header)); }

std::wstring MaskedHeaderText(const std::string& header) { return Utf8ToWide(MaskCredentials(header)); }

std::wstring BodyLengthText(const std::string& body) { return std::to_wstring(body.size()); }
