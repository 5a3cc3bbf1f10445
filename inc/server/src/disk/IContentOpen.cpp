/*
 * Makes seven synchronous requests about open content, rankings, votes and statistics, and copies
 * the XML replies into result structs. Each public method describes the root's children in a write
 * lambda and hands it to Send, together with the Parse method that is to fill ret. The Parse
 * methods step down through the wrapper elements and leave the records to the Read helpers. All of
 * them share one cursor that only moves forward among siblings, so the order of the reads is part
 * of the reply format. Values stay text throughout, and lists in ret are appended to without being
 * cleared here.
 */
#include <initializer_list>

#include "server/src/disk/ContentFrame.h"
#include "server/src/disk/IContent.h"
#include "server/src/disk/ServiceXml.h"

namespace {

// One row of a reader's table: an element name and the member of Record that takes its text. The
// member type is fixed to std::wstring, so a list inside a record has to be read in a separate
// step.
template <class Record>
struct Ordered {
  const wchar_t* element;
  std::wstring Record::*member;
};

// Each element after the one found before it; a missing one leaves its member alone.
template <class Record>
void ReadInOrder(plat::XmlCursor& xml, Record& record, std::initializer_list<Ordered<Record>> fields) {
  // NextChildText searches only behind the last child it found. If a reply had catalogID ahead of
  // catalogName while the table lists catalogName first, catalogID would already be passed and its
  // member would keep its old value. A name that is missing does not move the position, so later
  // rows are still found.
  for (const Ordered<Record>& f : fields) NextChildText(xml, f.element, &(record.*f.member));
}

// The rows must stand in the order the elements have in a catalogInfo, so a new field goes where
// the reply has it, not simply at the end. The last element ends in Id although its member ends in
// ID; the page header read by ReadOpenPage spells the element with ID.
void ReadOpenFolder(plat::XmlCursor& xml, tagCatalogInfo& info) {
  using C = tagCatalogInfo;
  ReadInOrder<C>(xml, info,
                 {{L"catalogName", &C::catalogName}, {L"catalogID", &C::catalogID}, {L"catalogType", &C::catalogType},
                  {L"isShared", &C::isShared}, {L"createTime", &C::createTime}, {L"updateTime", &C::updateTime},
                  {L"catalogLevel", &C::catalogLevel}, {L"shareDoneeCount", &C::shareDoneeCount},
                  {L"ETagOprType", &C::ETagOprType}, {L"shareFlag", &C::shareFlag}, {L"readFlag", &C::readFlag},
                  {L"isCancel", &C::isCancel}, {L"openType", &C::openType}, {L"realCatalogID", &C::realCatalogID},
                  {L"parentCatalogId", &C::parentCatalogID}});
}

// Sizes, counts and flags are kept as the reply's text, so whoever needs a number converts it.
void ReadOpenFile(plat::XmlCursor& xml, tagContentInfo& info) {
  using C = tagContentInfo;
  ReadInOrder<C>(xml, info,
                 {{L"contentID", &C::contentID}, {L"contentName", &C::contentName},
                  {L"parentCatalogId", &C::parentCatalogId}, {L"contentSize", &C::contentSize},
                  {L"contentDesc", &C::contentDesc}, {L"contentType", &C::contentType}, {L"isShared", &C::isShared},
                  {L"thumbnailURL", &C::thumbnailURL}, {L"updateTime", &C::updateTime},
                  {L"contentOrigin", &C::contentOrigin}, {L"safestate", &C::safestate},
                  {L"bigthumbnailURL", &C::bigthumbnailURL}, {L"presentURL", &C::presentURL},
                  {L"commentCount", &C::commentCount}, {L"phyFileID", &C::phyFileID}, {L"uploadTime", &C::uploadTime},
                  {L"shareDoneeCount", &C::shareDoneeCount}, {L"isFocusContent", &C::isFocusContent},
                  {L"ETagOprType", &C::ETagOprType}, {L"contentSuffix", &C::contentSuffix},
                  {L"transferstate", &C::transferstate}, {L"realContentID", &C::realContentID},
                  {L"shareFlag", &C::shareFlag}, {L"readFlag", &C::readFlag}, {L"ownerUserId", &C::ownerUserId},
                  {L"ownerMSISDN", &C::ownerMSISDN}, {L"isCancel", &C::isCancel}, {L"openType", &C::openType},
                  {L"storagePlatformId", &C::storagePlatformId}, {L"auditResult", &C::auditResult},
                  {L"channel", &C::channel}});
}

// Expects the cursor inside getDiskResult. With folders ahead of files in the reply, reading
// contentList first would move the position past catalogList and leave the folders out.
void ReadOpenPage(plat::XmlCursor& xml, tagGetOpenCtnByTypeRet& ret) {
  NextChildText(xml, L"parentCatalogID", &ret.parentCatalogID);
  NextChildText(xml, L"nodeCount", &ret.nodeCount);
  IntoNextChild(xml, L"catalogList", [&](plat::XmlCursor& list) {
    // The entry is added only once an item has been found: an absent or empty list adds nothing,
    // while an item without known children still adds an entry with default members.
    ForEachChild(list, L"catalogInfo", [&](plat::XmlCursor& item) { ReadOpenFolder(item, ret.catalogList.emplace_back()); });
  });
  IntoNextChild(xml, L"contentList", [&](plat::XmlCursor& list) {
    ForEachChild(list, L"contentInfo", [&](plat::XmlCursor& item) { ReadOpenFile(item, ret.contentList.emplace_back()); });
  });
}

void ReadTable(plat::XmlCursor& xml, tagTopTbl& table) {
  using T = tagTopTbl;
  using R = tagTopRec;
  ReadInOrder<T>(xml, table, {{L"ctnType", &T::ctnType}, {L"oprType", &T::oprType}, {L"period", &T::period}});
  IntoNextChild(xml, L"recLst", [&](plat::XmlCursor& list) {
    ForEachChild(list, L"topRec", [&](plat::XmlCursor& item) {
      ReadInOrder<R>(item, table.recLst.emplace_back(),
                     {{L"id", &R::id}, {L"userID", &R::userID}, {L"entryID", &R::entryID}, {L"msisdn", &R::msisdn},
                      {L"accumbr", &R::accumbr}, {L"accumcmt", &R::accumcmt}, {L"accumclt", &R::accumclt},
                      {L"accum", &R::accum}, {L"ctnName", &R::ctnName}});
    });
  });
  // Searched for behind the list, because IntoNextChild leaves recLst as the child position.
  // Without a recLst the search simply goes on from the last text found.
  NextChildText(xml, L"count", &table.count);
}

// Serves a submitted vote, an entry of a vote list and the first half of a statistics record;
// Record only needs these three std::wstring members.
template <class Record>
void ReadVote(plat::XmlCursor& xml, Record& vote) {
  ReadInOrder<Record>(xml, vote, {{L"contentID", &Record::contentID}, {L"propCount", &Record::propCount},
                                  {L"denyCount", &Record::denyCount}});
}

void ReadStatistics(plat::XmlCursor& xml, tagCntStatistics& stats) {
  using S = tagCntStatistics;
  // The vote fields have to be read first, since the three accum fields are searched for from
  // where ReadVote leaves the cursor.
  ReadVote(xml, stats);
  ReadInOrder<S>(xml, stats, {{L"accumbr", &S::accumbr}, {L"accumcmt", &S::accumcmt}, {L"accumdl", &S::accumdl}});
}

// A synchronous-only request of this family: the root `root` with children from write.
template <class Write, class Ret, class Reader>
int Send(const char* operation, const wchar_t* root, Write write, Ret& ret, Reader reader) {
  // BuildDocument runs write before the call is made, so the lambdas can capture the request
  // parameters by reference. The call's result goes back to the caller unchanged.
  return CallContentBodyOnly({operation, kSyncOnly, BuildDocument(root, write)}, ret, reader);
}

}  // namespace

// The unnamed bool has no effect: true and false give the same synchronous call.
int CIContent::SetCtnCtlgOpen(const tagSetCtnCtlgOpenParam& p, tagSetCtnCtlgOpenRet& ret, bool) {
  auto write = [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"MSISDN ", p.MSISDN}, {L"openType", p.openType}});
    // Both lists are written even when empty. With two ctnIDs and no ctlgIDs, the request holds
    // ctnIDs with length 2 and two id children, then ctlgIDs with length 0.
    AddTextList(xml, L"ctnIDs", L"id", p.ctnIDs);
    AddTextList(xml, L"ctlgIDs", L"id", p.ctlgIDs);
    AddChildren(xml, {{L"noSendFeed", p.noSendFeed}, {L"sendAuditFlag", p.sendAuditFlag}});
  };
  return Send("CIContent::SetCtnCtlgOpen", L"setCtnCtlgOpen", write, ret, &ParseSetCtnCtlgOpen);
}

int CIContent::CancelCtnCtlgOpen(const tagCancelCtnCtlgOpenParam& p, tagCancelCtnCtlgOpenRet& ret, bool) {
  auto write = [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"MSISDN ", p.MSISDN);
    AddTextList(xml, L"ctnIDs", L"id", p.ctnIDs);
    AddTextList(xml, L"ctlgIDs", L"id", p.ctlgIDs);
  };
  return Send("CIContent::CancelCtnCtlgOpen", L"cancelCtnCtlgOpen", write, ret, &ParseCancelCtnCtlgOpen);
}

// Filters, sorting and the number range are sent as given, and an unset one becomes an empty
// element rather than being left out.
int CIContent::GetOpenCtnByType(const tagGetOpenCtnByTypeParam& p, tagGetOpenCtnByTypeRet& ret, bool) {
  auto write = [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"MSISDN", p.MSISDN}, {L"ownerMSISDN", p.ownerMSISDN}, {L"isSumnum", p.isSumnum},
                      {L"type", p.type}, {L"suffix", p.suffix}, {L"srtType", p.srtType}, {L"srtDrct", p.srtDrct},
                      {L"startNumber", p.startNumber}, {L"endNumber", p.endNumber}, {L"auditType", p.auditType}});
  };
  return Send("CIContent::GetOpenCtnByType", L"getOpenCtnByType", write, ret, &ParseGetOpenCtnByType);
}

int CIContent::GetTopn(const tagGetTopnParam& p, tagGetTopnRet& ret, bool) {
  auto write = [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"ctnType", p.ctnType}, {L"oprType", p.oprType}, {L"period", p.period},
                      {L"startNumber", p.startNumber}, {L"endNumber", p.endNumber}});
  };
  return Send("CIContent::GetTopn", L"getTopn", write, ret, &ParseGetTopn);
}

int CIContent::SubmitCntVote(const tagSubmitCntVoteParam& p, tagSubmitCntVoteRet& ret, bool) {
  auto write = [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"msisdn", p.msisdn}, {L"contentID", p.contentID}, {L"action", p.action}});
  };
  return Send("CIContent::SubmitCntVote", L"submitCntVote", write, ret, &ParseSubmitCntVote);
}

int CIContent::GetCntVoteInfo(const tagGetCntVoteInfoParam& p, tagGetCntVoteInfoRet& ret, bool) {
  auto write = [&](plat::XmlCursor& xml) { AddTextList(xml, L"array", L"item", p.array); };
  return Send("CIContent::GetCntVoteInfo", L"getCntVoteInfo", write, ret, &ParseGetCntVoteInfo);
}

int CIContent::GetCntStatistics(const tagGetCntStatisticsParam& p, tagGetCntStatisticsRet& ret, bool) {
  auto write = [&](plat::XmlCursor& xml) { xml.AddChildElem(L"contentID", p.contentID); };
  return Send("CIContent::GetCntStatistics", L"getCntStatistics", write, ret, &ParseGetCntStatistics);
}

// The lambda returns 0 whether or not array is found, so a reply without it leaves ret.array as it
// was. The names xml, list and item all refer to one cursor at different depths; using xml in the
// innermost lambda would search the item's children.
int CIContent::ParseSetCtnCtlgOpen(const std::wstring& reply, tagSetCtnCtlgOpenRet& ret) {
  using A = tagContentAuditResult;
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"array", [&](plat::XmlCursor& list) {
      ForEachChild(list, L"contentAuditResult", [&](plat::XmlCursor& item) {
        ReadInOrder<A>(item, ret.array.emplace_back(), {{L"contentID", &A::contentID}, {L"auditResult", &A::auditResult}});
      });
    });
    return 0;
  });
}

// No field of the reply is copied; the unnamed result keeps the reader's signature in the form the
// other Parse methods have.
int CIContent::ParseCancelCtnCtlgOpen(const std::wstring& reply, tagCancelCtnCtlgOpenRet&) {
  return ReadContentReply(reply, kContentSyncMissing, [](plat::XmlCursor&) { return 0; });
}

int CIContent::ParseGetOpenCtnByType(const std::wstring& reply, tagGetOpenCtnByTypeRet& ret) {
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"getDiskResult", [&](plat::XmlCursor& res) { ReadOpenPage(res, ret); });
    return 0;
  });
}

int CIContent::ParseGetTopn(const std::wstring& reply, tagGetTopnRet& ret) {
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"array", [&](plat::XmlCursor& list) {
      ForEachChild(list, L"topTbl", [&](plat::XmlCursor& item) { ReadTable(item, ret.array.emplace_back()); });
    });
    return 0;
  });
}

int CIContent::ParseSubmitCntVote(const std::wstring& reply, tagSubmitCntVoteRet& ret) {
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"cntVoteInfo", [&](plat::XmlCursor& vote) { ReadVote(vote, ret); });
    return 0;
  });
}

int CIContent::ParseGetCntVoteInfo(const std::wstring& reply, tagGetCntVoteInfoRet& ret) {
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    IntoNextChild(xml, L"cntVoteInfo", [&](plat::XmlCursor& vote) { ReadVote(vote, ret.array.emplace_back()); });
    return 0;
  });
}

int CIContent::ParseGetCntStatistics(const std::wstring& reply, tagGetCntStatisticsRet& ret) {
  return ReadContentReply(reply, kContentSyncMissing, [&](plat::XmlCursor& xml) {
    // Statistics also arrive in an element called cntVoteInfo, but with the accum fields behind
    // the vote counts, hence ReadStatistics instead of ReadVote.
    IntoNextChild(xml, L"cntVoteInfo", [&](plat::XmlCursor& vote) { ReadStatistics(vote, ret.array.emplace_back()); });
    return 0;
  });
}
