/*
 * Turns message elements into events, for a single stanza as well as for a long-poll answer. Both
 * ways end in ReadEvent, which walks down the nested elements and returns what it has found so far
 * when a level is missing.
 */
#include "Push/PushWire/PushEvent.h"

#include "plat/XmlCursor.h"

namespace {

// The cursor's main position is a message element.
PushEvent ReadEvent(plat::XmlCursor& xml) {
  PushEvent event;
  if (!xml.IntoElem() || !xml.FindElem(L"event") || !xml.IntoElem() || !xml.FindElem(L"items") || !xml.IntoElem() ||
      !xml.FindElem(L"item") || !xml.IntoElem())
    return event;
  if (xml.FindElem(L"eventid")) event.eventId = xml.GetData();
  if (!xml.FindElem(L"data") || !xml.IntoElem()) return event;
  if (xml.FindElem(L"itemIDList")) event.itemIdList = xml.GetData();
  if (xml.FindElem(L"path")) event.path = xml.GetData();
  return event;
}

}  // namespace

std::wstring PushEvent::Folder() const {
  if (eventId != kCatalogChanged) return {};
  return path.empty() ? itemIdList : path;
}

bool ReadMessageStanza(std::wstring_view stanza, PushEvent& event) {
  plat::XmlCursor xml;
  if (!xml.SetDoc(stanza) || !xml.FindElem(L"message")) return false;
  // The caller's event is overwritten only here, so it stays as it was when false is returned.
  event = ReadEvent(xml);
  return true;
}

std::vector<PushEvent> ReadBoshEvents(std::wstring_view answer) {
  std::vector<PushEvent> events;
  plat::XmlCursor xml;
  if (!xml.SetDoc(answer) || !xml.FindElem(L"body") || !xml.IntoElem()) return events;
  while (xml.FindElem(L"message")) {
    // ReadEvent moves its cursor down into the message; the copy keeps this one at the body's
    // children, ready for the next message.
    plat::XmlCursor message = xml;
    events.push_back(ReadEvent(message));
  }
  return events;
}
