/*
 * Builds the text of one timeline item; the name and id are cleaned in copies, so a name like a|b
 * goes out as a_b while the entry keeps it.
 */
#include "Transport/TransportManager/TimelineObjects.h"

namespace {

std::wstring FieldText(std::wstring text) {
  for (wchar_t& c : text)
    if (c == L'|' || c == L'<' || c == L'>') c = L'_';
  return text;
}

}  // namespace

std::wstring TimelineObjItem(const TimelineEntry& entry, int fileType) {
  return L"<obj>" + FieldText(entry.Name) + L"|" + std::to_wstring(entry.EntryKind) + L"|" + FieldText(entry.Id) +
         L"||" + std::to_wstring(fileType) + L"|" + entry.EndTime + L"</obj>";
}
