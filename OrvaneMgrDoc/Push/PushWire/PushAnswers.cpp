/*
 * Picks single values out of the service's XML answers; text that does not parse or has another
 * root gives the default result.
 */
#include "Push/PushWire/PushAnswers.h"

#include "plat/XmlCursor.h"

int ReadHeartbeat(std::wstring_view stanza) {
  plat::XmlCursor xml;
  if (!xml.SetDoc(stanza) || !xml.FindElem()) return 0;
  const std::wstring text = xml.GetAttrib(L"heartbeat");
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return 0;
    // The limit is tested at each digit, so a long number cannot overflow: "30" gives 30, "90000"
    // gives 86400 and "30s" gives 0.
    value = value * 10 + (c - L'0');
    if (value > kMaxHeartbeat) return kMaxHeartbeat;
  }
  return static_cast<int>(value);
}

BoshAnswer ReadBoshAnswer(std::wstring_view answer) {
  BoshAnswer result;
  plat::XmlCursor xml;
  if (!xml.SetDoc(answer) || !xml.FindElem(L"body")) return result;
  result.isBody = true;
  result.sid = xml.GetAttrib(L"sid");
  result.terminated = xml.GetAttrib(L"type") == L"terminate";
  result.refused = xml.FindChildElem(L"failure");
  return result;
}
