#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/XmlCursor.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestFrame.h"

struct tagShareRetHead;

// What the share, public-link and notification classes have in common: a header block
// without an Accept line, a "result" envelope whose "resultCode" is required, and reply
// log records that carry sizes and codes, never the reply (it holds names, accounts and
// link passwords). Stateless; any thread.

// The frame form of one of the classes.
FrameForm ShareFrameForm(const char* className, const wchar_t* requestPath, const wchar_t* declaration);

// The account's lines without the first "Accept-Encoding: gzip,deflate" line: the
// notification service is never asked for compressed replies.
AccountLines WithoutCompressionLine(const AccountLines& lines);

// Loads the reply of the share or link reader `reader` and opens its "result": -50 without
// one ("Parse Error!" logged), without "resultCode" or with one that is empty or no number,
// else as CReplyEnvelope::Open. Logs the reply's size and the result.
EnvelopeResult OpenShareReply(const std::wstring& reply, plat::XmlCursor& xml, const char* reader);

// The notification reply: -50 without "result" or without "resultCode" (nothing read), else
// the code's value in any case (-50 for one that is empty or no number), with the "desc"
// attribute in head.desc. Logs nothing.
int ReadNotifyReply(const std::wstring& reply, tagShareRetHead& head);

// A list of texts under the main element: `name` with "length" and one itemName child each.
void AddShareTextList(plat::XmlCursor& xml, const wchar_t* name, const wchar_t* itemName,
                      const std::vector<std::wstring>& texts);

// The text (or decimal value, 0 when not a number) of the first child of that name, wherever
// it stands among the main element's children; empty (0) when there is none.
std::wstring ChildValue(plat::XmlCursor& xml, const wchar_t* name);
int ChildNumber(plat::XmlCursor& xml, const wchar_t* name);
std::int64_t ChildNumber64(plat::XmlCursor& xml, const wchar_t* name);

// Runs read(xml) with the first child of that name as the main position, then steps back
// out; false when there is none.
template <class Read>
bool IntoChild(plat::XmlCursor& xml, const wchar_t* name, Read read) {
  xml.ResetChildPos();
  if (!xml.FindChildElem(name)) return false;
  xml.IntoElem();
  read(xml);
  xml.OutOfElem();
  return true;
}

// Runs read(item) for each child of that name of the main element, in document order, with
// the child as item's main position.
template <class Read>
void EachChild(plat::XmlCursor& xml, const wchar_t* name, Read read) {
  xml.ResetChildPos();
  while (xml.FindChildElem(name)) {
    xml.IntoElem();
    read(xml);
    xml.OutOfElem();
  }
}
