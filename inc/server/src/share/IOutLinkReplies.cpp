/*
 * Reads the XML replies of the link operations into their records, for blocking calls and for the
 * dispatcher alike. Each parse method first opens the common envelope, and its result is handed
 * back when there is no payload. Most operations then need their own response element inside it,
 * while delete and modify go by the envelope alone. Lists are appended to the record, so a parse
 * method expects a fresh one.
 */
#include "server/src/share/IOutLink.h"
#include "server/src/share/ShareFrame.h"

namespace {

// The same value the interface gives for a reply without "result" or "resultCode", so a caller
// cannot tell these cases apart.
constexpr int kNoResponse = -50;

// Opens the reply and runs read(xml) inside its response element; the reader's result.
template <class Read>
int ReadResponse(const std::wstring& reply, const char* reader, const wchar_t* response, Read read) {
  plat::XmlCursor xml;
  const EnvelopeResult opened = OpenShareReply(reply, xml, reader);
  if (!opened.payload) return opened.result;
  // From here on only the presence of the response element decides the result. Missing children
  // inside it do not turn success into a failure.
  return IntoChild(xml, response, read) ? 0 : kNoResponse;
}

void ReadLink(plat::XmlCursor& xml, tagOutLink& link) {
  link.linkID = ChildValue(xml, L"linkID");
  link.encrypt = ChildNumber(xml, L"encrypt");
  link.url = ChildValue(xml, L"url");
  link.linkUrlMin = ChildValue(xml, L"linkUrlMin");
  link.lkName = ChildValue(xml, L"lkName");
  link.ctTime = ChildValue(xml, L"ctTime");
  link.lastUdTime = ChildValue(xml, L"lastUdTime");
  link.lastAudTime = ChildValue(xml, L"lastAudTime");
  link.fNum = ChildNumber(xml, L"fNum");
  // Read as 64 bits, since a total above 2147483647 does not fit a 32-bit int.
  link.tolSize = ChildNumber64(xml, L"tolSize");
  link.audRes = ChildValue(xml, L"audRes");
  link.audDesc = ChildValue(xml, L"audDesc");
  link.linkType = ChildNumber(xml, L"linkType");
  link.objType = ChildNumber(xml, L"objType");
  link.coType = ChildNumber(xml, L"coType");
  link.desc = ChildValue(xml, L"desc");
  link.pubType = ChildNumber(xml, L"pubType");
  // The three counters are kept as text here, whereas dlTimes of folders and files is read as a
  // number.
  link.dlTimes = ChildValue(xml, L"dlTimes");
  link.brwTimes = ChildValue(xml, L"brwTimes");
  link.svTimes = ChildValue(xml, L"svTimes");
  link.smallThumbnail = ChildValue(xml, L"smallThumbnail");
  link.passwd = ChildValue(xml, L"passwd");
}

void ReadFolder(plat::XmlCursor& xml, tagOutLinkCaInfo& folder) {
  folder.caID = ChildValue(xml, L"caID");
  folder.caName = ChildValue(xml, L"caName");
  folder.ctTime = ChildValue(xml, L"ctTime");
  folder.udTime = ChildValue(xml, L"udTime");
  folder.dlTimes = ChildNumber(xml, L"dlTimes");
}

void ReadFile(plat::XmlCursor& xml, tagOutLinkCoInfo& file) {
  file.coID = ChildValue(xml, L"coID");
  file.coName = ChildValue(xml, L"coName");
  file.coType = ChildNumber(xml, L"coType");
  file.coSuffix = ChildValue(xml, L"coSuffix");
  file.coSize = ChildNumber64(xml, L"coSize");
  file.udTime = ChildValue(xml, L"udTime");
  file.thumbnailURL = ChildValue(xml, L"thumbnailURL");
  file.bthumbnailURL = ChildValue(xml, L"bthumbnailURL");
  file.presentURL = ChildValue(xml, L"presentURL");
  file.presentLURL = ChildValue(xml, L"presentLURL");
  file.presentHURL = ChildValue(xml, L"presentHURL");
  file.safestate = ChildNumber(xml, L"safestate");
  file.auditResult = ChildNumber(xml, L"auditResult");
  file.transferstate = ChildNumber(xml, L"transferstate");
  file.dlTimes = ChildNumber(xml, L"dlTimes");
}

void ReadCreated(plat::XmlCursor& xml, tagOutLinkResOne& link) {
  link.objID = ChildValue(xml, L"objID");
  link.linkID = ChildValue(xml, L"linkID");
  link.linkUrl = ChildValue(xml, L"linkUrl");
  link.linkUrlMin = ChildValue(xml, L"linkUrlMin");
  link.passwd = ChildValue(xml, L"passwd");
}

// Runs read(item, list.emplace_back()) for each child itemName of the child listName.
template <class Item, class Read>
void ReadList(plat::XmlCursor& xml, const wchar_t* listName, const wchar_t* itemName, std::vector<Item>& list,
              Read read) {
  // The outcome of IntoChild is ignored on purpose of the result: a reply without the list element
  // leaves the list as it was and still succeeds.
  IntoChild(xml, listName, [&](plat::XmlCursor& items) {
    // The new entry is filled in place through the reference from emplace_back, which stays valid
    // because the list does not grow until the next item. Three matching children add three
    // entries; a record used twice would hold six.
    EachChild(items, itemName, [&](plat::XmlCursor& item) { read(item, list.emplace_back()); });
  });
}

}  // namespace

// The record is left untouched, as this reply carries nothing beyond its result code.
int CIOutLink::ParseDelOutLink(std::wstring reply, tagDelOutLinkRet&) {
  plat::XmlCursor xml;
  return OpenShareReply(reply, xml, "CIOutLink::ParseDelOutLink").result;
}

int CIOutLink::ParseModOutLink(std::wstring reply, tagModOutLinkRes& ret) {
  plat::XmlCursor xml;
  const EnvelopeResult opened = OpenShareReply(reply, xml, "CIOutLink::ParseModOutLink");
  // String is looked up directly under the opened envelope, with no response element around it,
  // and its absence does not change the result.
  if (opened.payload) ret.String = ChildValue(xml, L"String");
  return opened.result;
}

int CIOutLink::ParseGetOutLink(std::wstring reply, tagGetOutLinkRet& ret) {
  return ReadResponse(reply, "CIOutLink::ParseGetOutLink", L"getOutLinkRes", [&](plat::XmlCursor& res) {
    ReadList(res, L"getOutLinkResSet", L"getOutLinkResOne", ret.getOutLinkResSet, &ReadCreated);
  });
}

int CIOutLink::ParseGetOutLinkLst(std::wstring reply, tagGetOutLinkLstRes& ret) {
  return ReadResponse(reply, "CIOutLink::ParseGetOutLinkLst", L"getOutLinkLstRes", [&](plat::XmlCursor& res) {
    // Kept as the server sent it and not compared with the entries read below, so loops should go
    // by outLinks.size().
    ret.count = ChildValue(res, L"count");
    ReadList(res, L"outLinks", L"outLink", ret.outLinks, &ReadLink);
  });
}

int CIOutLink::ParseGetOutLinkInfo(std::wstring reply, tagGetOutLinkInfoRes& ret) {
  return ReadResponse(reply, "CIOutLink::ParseGetOutLinkInfo", L"getOutLinkInfoRes", [&](plat::XmlCursor& res) {
    ret.pCaID = ChildValue(res, L"pCaID");
    ret.nodNum = ChildNumber(res, L"nodNum");
    ReadList(res, L"caLst", L"outLinkCaInfo", ret.caLst, &ReadFolder);
    ReadList(res, L"coLst", L"outLinkCoInfo", ret.coLst, &ReadFile);
    // These values are read after the two lists, so ReadList has to leave the cursor on the
    // response element where it found it.
    ret.nikeName = ChildValue(res, L"nikeName");
    ret.isCreator = ChildValue(res, L"isCreator");
    ret.lkName = ChildValue(res, L"lkName");
    ret.ctTime = ChildValue(res, L"ctTime");
    ret.dlTimes = ChildNumber(res, L"dlTimes");
    ret.desc = ChildValue(res, L"desc");
  });
}

int CIOutLink::ParseDlFromOutLink(std::wstring reply, tagDlFromOutLinkRes& ret) {
  // The result is 0 once the response element exists, whatever redrUrl holds, so a caller should
  // check the address for text before using it.
  return ReadResponse(reply, "CIOutLink::ParseDlFromOutLink", L"dlFromOutLinkRes",
                      [&](plat::XmlCursor& res) { ret.redrUrl = ChildValue(res, L"redrUrl"); });
}

int CIOutLink::ParseDl2DFromOutLink(std::wstring reply, tagDl2DFromOutLinkRes& ret) {
  return ReadResponse(reply, "CIOutLink::ParseDl2DFromOutLink", L"dl2DFromOutLinkRes", [&](plat::XmlCursor& res) {
    // This text is separate from the returned number: the method returns 0 for a complete reply
    // even when the server reports something else in this field.
    ret.result = ChildValue(res, L"result");
    ret.fNum = ChildNumber(res, L"fNum");
    ret.tolSize = ChildNumber64(res, L"tolSize");
  });
}
