#pragma once

#include <string>

#include "plat/XmlCursor.h"

// The marketing service's reply envelope: a top-level "result" whose child element
// "resultCode" holds the code. Opens reply into xml with "result" as the main position and
// stores the code's text (empty when absent) in code; false, after a "Parse Error!" record,
// when there is no "result". Logs the reply's size and code, never its text.
bool OpenMarketReply(const std::wstring& reply, plat::XmlCursor& xml, const char* reader, std::wstring& code);

// The result of a marketing reply whose code text is code: its leading decimal value, 0
// when it has none.
int MarketResult(const std::wstring& code);
