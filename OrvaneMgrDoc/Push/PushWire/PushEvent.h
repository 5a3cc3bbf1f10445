#pragma once

#include <string>
#include <string_view>
#include <vector>

// One change event of the push service, read from a message element: message, event,
// items, item, each the first child of that name; inside item "eventid" and then "data";
// inside data "itemIDList" and then "path". A child that stands before the one read
// before it at the same level is not found (the reader only moves forward); missing
// elements leave their values empty.
struct PushEvent {
  std::wstring eventId;
  std::wstring itemIdList;
  std::wstring path;

  static constexpr wchar_t kCatalogChanged[] = L"8";
  static constexpr wchar_t kBoshSlowDown[] = L"14";  // the long-poll client pauses 500 ms

  // The changed folder of a catalogue event: the path, or the item list when the path is
  // empty; empty for other events.
  std::wstring Folder() const;
};

// The event of one message stanza (its text, the message element at the top); false when
// the text is not a message element.
bool ReadMessageStanza(std::wstring_view stanza, PushEvent& event);

// The events of a long-poll answer: one per message child of its body element, in order.
// Empty when the answer is no body element.
std::vector<PushEvent> ReadBoshEvents(std::wstring_view answer);
