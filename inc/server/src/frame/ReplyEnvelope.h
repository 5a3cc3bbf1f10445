#pragma once

#include <string>

#include "plat/XmlCursor.h"
#include "server/src/log/Log.h"

// How a class's readers treat a reply without its top-level "result" element.
struct EnvelopeForm {
  int missingResult = -50;
  int logLevel = LOG_INFO;  // level of the "Parse Error!" record; LOG_OFF writes none
  bool codeRequired = false;  // a "result" without "resultCode" gives missingResult, not 0
  bool codeNumeric = false;   // a "resultCode" that is empty or no number gives -50, not 0
};

// What opening a reply gave: payload set means "resultCode" was exactly "0" and the cursor's
// main position is "result", so the reader goes on with the payload and returns 0;
// otherwise result is the reader's result and the record stays untouched.
struct EnvelopeResult {
  bool payload = false;
  int result = 0;
};

// The reply envelope of the service classes: a top-level element "result" whose attribute
// "resultCode" holds the result. Stateless; any thread.
class CReplyEnvelope {
 public:
  // Loads reply into xml and opens its "result". Without one: a "Parse Error!" record
  // naming reader (unless the form says none) and form.missingResult. A resultCode other
  // than "0" gives its value (ResultCode, or NumericResultCode when the form says so), an
  // absent one 0 (missingResult when the form requires the code), both without payload.
  static EnvelopeResult Open(const std::wstring& reply, plat::XmlCursor& xml, const char* reader,
                             EnvelopeForm form = {});

  // Loads reply into xml and moves onto its top-level "result"; false when there is none.
  static bool FindResult(const std::wstring& reply, plat::XmlCursor& xml);

  // The decimal value of a result text as scanf's "%d" reads it: leading blanks and a sign,
  // digits up to the first other character; 0 without digits.
  static int ResultCode(const std::wstring& text);
  // The value of a result text that is a number (blanks around it, an optional sign, at
  // least one digit and nothing else); -50, a failure, for an empty text or any other.
  static int NumericResultCode(const std::wstring& text);
};
