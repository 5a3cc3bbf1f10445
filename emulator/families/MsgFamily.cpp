// The message service: unified messages with contents and receipts on "/extIntf/IMessage",
// "/devapp/IMessage", "/lumoraApp/devapp/IMessage" and "/devapp/ICatalog", and the
// addresses of the contents it hands out ("/msgattach/ID/SN"). Every request is signed in
// as the cloud disk's are.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "core/Auth.h"
#include "core/Base64.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DiskCodes.h"
#include "families/DiskService.h"
#include "families/DiskXml.h"
#include "families/Families.h"
#include "families/MsgState.h"

namespace emu {

namespace {

using disk::ChildItems;
using disk::ChildText;
using disk::Element;
using disk::Wrap;
using msg::Message;
using msg::MsgState;

// Contents up to this many bytes travel in the reply's tail, larger ones by address.
constexpr std::size_t kTailLimit = 2048;

// What Serve hands to an operation after its checks. The account is the signed-in one, whatever
// the body says. The request is a reference and fields is a handle into the body parsed in Serve,
// so neither may be kept after the operation returns.
struct MsgCall {
  const Request& request;
  pugi::xml_node fields;
  std::string account;
  AccountTable& accounts;
};

using MsgServe = Reply (*)(MsgState& state, const MsgCall& call);

// One row of the table that drives Serve: where the fields are, which of them names the account,
// and which function does the work.
struct MsgOperation {
  const char* path;  // below the service base path
  const char* root;
  const char* inner;    // element below the root holding the fields; null: the root
  const char* account;  // the field naming the account; null: none
  MsgServe serve;
};

// Lets success and a missing message through and turns each other failure into kStoreFailed, so
// that the state's internal codes do not reach the client.
Reply Result(int rc) { return disk::DiskResult(rc == msg::kMsgMissing || rc == 0 ? rc : disk::kStoreFailed); }

// Sizes are counted in decoded bytes, not in Base64 characters: "TWFu" has 4 characters but counts
// as 3. Text that does not decode counts as 0.
std::size_t DecodedSize(const std::string& base64) {
  std::optional<std::string> bytes = Base64Decode(base64);
  return bytes ? bytes->size() : 0;
}

// The path must keep the shape of the route in InstallMessages, with the message id first and the
// content's sn second, because ContentBody reads them by position.
std::string ContentUrl(const Request& request, const Message& m, const msg::Content& c) {
  return disk::RequestBase(request) + kServiceBasePath + "/msgattach/" + m.id + "/" + c.sn;
}

std::string ContentXml(const Request& request, const Message& m, const msg::Content& c) {
  const std::size_t size = DecodedSize(c.data);
  // A content of exactly 2048 decoded bytes has an empty url, and one of 2049 bytes gets an
  // address. Tail makes the opposite test with the same limit, so a content travels in one of the
  // two ways; change both together.
  const std::string url = size > kTailLimit ? ContentUrl(request, m, c) : std::string();
  return Wrap("msgCtn", Element("sn", c.sn) + Element("name", c.name) + Element("size", static_cast<long long>(size)) +
                            Element("type", c.type) + Element("url", url) + Element("cid", c.cid));
}

std::string UniMsgXml(const Request& request, const Message& m) {
  std::string xml = Element("msgID", m.id) + Element("usr", m.owner) + Element("rcv", m.rcv) + Element("snd", m.snd) +
                    Element("ttl", m.ttl) + Element("ttlType", m.ttlType) + Element("mType", m.mType) +
                    Element("drct", m.drct) + Element("t", m.time) + Element("ctlg", m.folder) +
                    Element("rdFlg", m.readFlag) + Element("cmnt", m.comment) +
                    Element("cNum", static_cast<long long>(m.contents.size()));
  std::string contents;
  for (const msg::Content& c : m.contents) contents += ContentXml(request, m, c);
  // A message without contents has no ctnLst element at all, only a cNum of 0.
  if (!m.contents.empty()) xml += disk::List("ctnLst", m.contents.size(), contents);
  return Wrap("uniMsg", xml);
}

// The Base64 blocks of the contents that travel in the reply, in list order.
std::string Tail(const Message& m) {
  std::string tail;
  for (const msg::Content& c : m.contents) {
    // The blank line separates the header from the data, which stays in Base64 as stored. The cid
    // repeats the one in the msgCtn element, so that the client can match the block to its entry.
    // An empty content has size 0 and gets a block too.
    if (DecodedSize(c.data) <= kTailLimit) tail += "\r\nContent-ID: " + c.cid + "\r\n\r\n" + c.data + "\r\n";
  }
  return tail;
}

// std::stoll reads the leading number, so "12x" gives 12. It throws when there is none or when it
// is out of range, and the fallback is used then. Negative numbers are returned as they are, and
// Page deals with them.
long long Count(const std::string& text, long long fallback) {
  try {
    return text.empty() ? fallback : std::stoll(text);
  } catch (...) {
    return fallback;
  }
}

// The 1-based page first..last of items (an empty or non-positive last: to the end).
template <class T>
std::vector<T> Page(const std::vector<T>& items, const std::string& first, const std::string& last) {
  const long long from = std::max<long long>(Count(first, 1), 1);
  long long to = Count(last, 0);
  // For five items, "2" and "4" select the second to the fourth; "2" and "9" are cut to the second
  // to the fifth, and so are "2" and "0".
  if (to <= 0 || to > static_cast<long long>(items.size())) to = static_cast<long long>(items.size());
  // This covers a start behind the end and also an empty list, where from is 1 and to is 0. It has
  // to come before the iterators are computed, as they would otherwise lie outside the vector.
  if (from > to) return {};
  return std::vector<T>(items.begin() + (from - 1), items.begin() + to);
}

long long Unread(const std::vector<Message>& messages) {
  // Any flag other than "1" counts as unread, an empty one included.
  return std::count_if(messages.begin(), messages.end(), [](const Message& m) { return m.readFlag != "1"; });
}

// A copy of a sent message lands, unread and incoming, in the same folder of the receiver
// when the receiver is another account of the service.
int Deliver(MsgState& state, AccountTable& accounts, const Message& sent) {
  // Having nobody to deliver to is no error: an empty receiver, the sender itself or a number
  // without an account gives 0, and AddMsg reports success for the sender's message.
  if (sent.rcv.empty() || sent.rcv == sent.owner || !accounts.Find(sent.rcv)) return 0;
  Message copy = sent;
  copy.owner = sent.rcv;
  copy.drct = "1";
  copy.readFlag = "0";
  // The comment is the sender's own note and stays out of the receiver's copy, while the folder,
  // sender, time and contents are kept.
  copy.comment.clear();
  return state.Add(copy);
}

// Builds the message from the fields, stores it for the sender and then delivers the receiver's
// copy. The contents are decoded before the first store call, so one bad Base64 text refuses the
// whole message with nothing stored.
Reply AddMsg(MsgState& state, const MsgCall& call) {
  Message m;
  m.owner = call.account;
  const auto text = [&](const char* name) { return ChildText(call.fields, name); };
  m.folder = text("ctlg");
  // The owner is the signed-in account in any case, but the body may name a different sender; the
  // account is just the default.
  m.snd = text("snd").empty() ? call.account : text("snd");
  m.rcv = text("rcv");
  m.ttl = text("ttl");
  m.ttlType = text("ttlType");
  m.mType = text("mType");
  m.drct = text("drct");
  m.time = text("t");
  m.readFlag = text("rdFlg").empty() ? "0" : text("rdFlg");
  m.comment = text("cmnt");
  long long bytes = 0;
  for (pugi::xml_node c : call.fields.child("ctnLst").children("msgCtn")) {
    const std::string data = ChildText(c, "ctn");
    // An empty text is accepted as a content of size 0; only a text that is present but does not
    // decode is refused.
    if (!data.empty() && !Base64Decode(data)) return ServiceReply(disk::kBadRequest);
    bytes += static_cast<long long>(DecodedSize(data));
    // A content without a number gets its 1-based place in the list: with two contents already
    // collected, the third becomes "3".
    const std::string sn = ChildText(c, "sn").empty() ? std::to_string(m.contents.size() + 1) : ChildText(c, "sn");
    m.contents.push_back({sn, ChildText(c, "name"), ChildText(c, "type"), ChildText(c, "cid"), data});
  }
  // The message id in the reply is read from m after this call, since nothing in this function
  // sets it.
  if (int rc = state.Add(m)) return Result(rc);
  if (int rc = Deliver(state, call.accounts, m)) return Result(rc);
  const std::string disk = Element("cSize", static_cast<long long>(m.contents.size())) + Element("oSize", bytes) +
                           Element("sz", bytes);
  return ServiceReply(0, Wrap("addMsgRt", Element("msgID", m.id) + Wrap("diskInfo", disk)));
}

// Filters by folder, type and read flag and then cuts out the page. The two sums are taken before
// the cut: with 30 matches and a page of 1 to 10, count is 30 and the list holds ten messages.
Reply GetUniMsg(MsgState& state, const MsgCall& call) {
  std::vector<Message> all;
  const msg::Filter filter{ChildText(call.fields, "ctlg"), ChildText(call.fields, "mType"),
                           ChildText(call.fields, "rdFlg")};
  if (int rc = state.List(call.account, filter, &all)) return Result(rc);
  std::string list;
  for (const Message& m : Page(all, ChildText(call.fields, "bNum"), ChildText(call.fields, "eNum"))) {
    list += UniMsgXml(call.request, m);
  }
  return ServiceReply(0, Wrap("uniMsgSet", Element("count", static_cast<long long>(all.size())) +
                                               Element("unrdMsgSum", Unread(all)) + Wrap("msgLst", list)));
}

Reply GetUniMsgByID(MsgState& state, const MsgCall& call) {
  Message m;
  std::vector<msg::Receipt> receipts;
  if (int rc = state.Get(call.account, ChildText(call.fields, "msgID"), &m, &receipts)) return Result(rc);
  std::string rpt;
  for (const msg::Receipt& r : receipts) rpt += Wrap("msgRcvRpt", Element("rcv", r.rcv) + Element("stat", r.stat));
  Reply reply = ServiceReply(
      0, Wrap("uniMsgDtlWithAtt", Wrap("uniMsgDtl", UniMsgXml(call.request, m) + Wrap("rcvRpt", rpt))));
  // The blocks follow the finished XML document instead of being part of it. They supply the
  // contents whose url ContentXml left empty. GetUniMsg appends no such tail, so small contents
  // are fetched through this operation.
  reply.body += Tail(m);
  return reply;
}

Reply DelCatalogMsg(MsgState& state, const MsgCall& call) {
  // The messages go first, and a code other than 0 ends the call before any folder is touched.
  if (int rc = state.Delete(call.account, ChildItems(call.fields, "msgIDs", "ID"))) return Result(rc);
  return Result(state.DeleteFolders(call.account, ChildItems(call.fields, "catalogIDs", "ID")));
}

Reply SetMsgStatus(MsgState& state, const MsgCall& call) {
  return Result(state.SetRead(call.account, ChildItems(call.fields, "msgID", "ID"), ChildText(call.fields, "readFlg")));
}

// Deletes by folder, not by message id. The folder is required, so an empty name does not get as
// far as DeleteFolders.
Reply DelMsg(MsgState& state, const MsgCall& call) {
  const std::string folder = ChildText(call.fields, "catalogID");
  if (folder.empty()) return ServiceReply(disk::kBadRequest);
  return Result(state.DeleteFolders(call.account, {folder}));
}

std::string MessageInfoXml(const Message& m) {
  return Wrap("messageInfo", Element("messageID", m.id) + Element("senderMSISDN", m.snd) +
                                 Element("receiverMSISDN", m.rcv) + Element("messageTitle", m.ttl) +
                                 Element("messageSize", static_cast<long long>(m.contents.size())) +
                                 Element("messageType", m.mType) + Element("readFlag", m.readFlag) +
                                 Element("sendTime", m.time) + Element("cmnt", m.comment));
}

Reply GetMessageInfoEx(MsgState& state, const MsgCall& call) {
  std::vector<Message> all;
  if (int rc = state.List(call.account, {}, &all)) return Result(rc);
  std::map<std::string, int> folders;
  // Folders are counted over all the account's messages, before the filter below, so the reply
  // lists each folder even when the client asks for one. The map puts them in order of their id.
  for (const Message& m : all) ++folders[m.folder];
  std::vector<Message> listed;
  const std::string folder = ChildText(call.fields, "catalogID");
  std::copy_if(all.begin(), all.end(), std::back_inserter(listed),
               [&](const Message& m) { return folder.empty() || m.folder == folder; });
  std::string folderXml;
  for (const auto& [id, count] : folders) {
    folderXml += Wrap("catalogInfo", Element("catalogID", id) + Element("catalogName", id) +
                                         Element("catalogType", "1") + Element("shareDoneeCount", count));
  }
  std::string messages;
  for (const Message& m : Page(listed, ChildText(call.fields, "startNumber"), ChildText(call.fields, "endNumber"))) {
    messages += MessageInfoXml(m);
  }
  // nodeCount and unreadMsgSum describe the chosen folder, across its pages, whereas ETag_Catalog
  // is the number of messages in all folders. Marking a message as read therefore leaves
  // ETag_Catalog unchanged.
  return ServiceReply(0, Wrap("messageSet", Element("nodeCount", static_cast<long long>(listed.size())) +
                                                Element("unreadMsgSum", Unread(listed)) +
                                                Wrap("catalogIDList", folderXml) + Wrap("messageInfo", messages) +
                                                Element("parentcatalogID", folder) +
                                                Element("ETag_Catalog", static_cast<long long>(all.size()))));
}

// One conversation per other party, in the order of its first message.
Reply GetMsgContacts(MsgState& state, const MsgCall& call) {
  std::vector<Message> all;
  if (int rc = state.List(call.account, {ChildText(call.fields, "catalogID"), "", ""}, &all)) return Result(rc);
  std::vector<std::string> order;
  // The lists hold pointers into all, so that vector must not grow or be reordered while they are
  // in use.
  std::map<std::string, std::vector<const Message*>> parties;
  for (const Message& m : all) {
    // The other party is the receiver of the account's own messages and the sender of the rest, so
    // both directions fall into one conversation.
    const std::string party = m.snd == call.account ? m.rcv : m.snd;
    // operator[] creates an empty list for a party seen for the first time, and that emptiness
    // marks it as new. The test must therefore come before the push_back, or no party would enter
    // the order.
    if (parties[party].empty()) order.push_back(party);
    parties[party].push_back(&m);
  }
  std::string array;
  for (const std::string& party : order) {
    const std::vector<const Message*>& list = parties[party];
    const long long unread =
        std::count_if(list.begin(), list.end(), [](const Message* m) { return m->readFlag != "1"; });
    // The list cannot be empty, since a party enters the order together with its first message.
    // The last element follows the order in which List returned the messages.
    const Message& last = *list.back();
    array += Wrap("msgContact", Element("MSISDN", party) + Element("msgNum", static_cast<long long>(list.size())) +
                                    Element("unReadMsgNum", unread) + Element("maxTime", last.time) +
                                    Element("msgType", last.mType) + Element("msgCtnt", last.ttl) +
                                    Element("msgCtntType", last.ttlType));
  }
  return ServiceReply(0, Wrap("array", array));
}

// operate 1 marks read, 2 unread, 3 deletes the messages and the folders' messages.
Reply MgtMessageInfo(MsgState& state, const MsgCall& call) {
  const std::vector<std::string> ids = ChildItems(call.fields, "messageID", "ID");
  const std::string operate = ChildText(call.fields, "operate");
  int rc = 0;
  if (operate == "1" || operate == "2") {
    rc = state.SetRead(call.account, ids, operate == "1" ? "1" : "0");
  } else if (operate == "3") {
    rc = state.Delete(call.account, ids);
    // Folders are deleted only after the messages went without an error, in the same order as in
    // DelCatalogMsg.
    if (rc == 0) rc = state.DeleteFolders(call.account, ChildItems(call.fields, "catalogID", "ID"));
  } else {
    return ServiceReply(disk::kBadRequest, Element("desc", "unknown operate " + operate));
  }
  // A missing message is answered with its own code and a description, while other failures take
  // the common way through Result and become kStoreFailed.
  if (rc != 0 && rc != msg::kMsgMissing) return Result(rc);
  return ServiceReply(rc, Element("desc", rc == 0 ? "ok" : "message not found"));
}

Reply GetUnreadMsgSum(MsgState& state, const MsgCall& call) {
  std::vector<Message> all;
  // The filter's parts are folder, type and read flag, in that order. The flag is left empty
  // because Unread does the counting.
  if (int rc = state.List(call.account, {"", ChildText(call.fields, "messageType"), ""}, &all)) return Result(rc);
  return ServiceReply(0, Element("int", Unread(all)));
}

Reply SetMsgCmt(MsgState& state, const MsgCall& call) {
  return Result(state.SetComment(call.account, ChildItems(call.fields, "msgIDList", "ID"), ChildText(call.fields, "cmnt")));
}

// The answer is fixed and reads no state, but the sign-in and body checks in Serve still come
// before it.
Reply GetOnlineMsgFlg(MsgState&, const MsgCall&) { return ServiceReply(0, Element("int", "1")); }

Reply SetRpt(MsgState& state, const MsgCall& call) {
  std::vector<msg::Receipt> receipts;
  // A missing rcvRpt element gives a null node without children, so the loop does not run and an
  // empty list is passed on.
  for (pugi::xml_node r : call.fields.child("rcvRpt").children("msgRcvRpt")) {
    receipts.push_back({ChildText(r, "rcv"), ChildText(r, "stat")});
  }
  return Result(state.SetReceipts(call.account, ChildText(call.fields, "msgID"), receipts));
}

Reply MvMsg(MsgState& state, const MsgCall& call) {
  const std::string folder = ChildText(call.fields, "dstCltg");
  if (folder.empty()) return ServiceReply(disk::kBadRequest);
  // The ids are in "item" elements here, where the other operations use "ID".
  return Result(state.Move(call.account, ChildItems(call.fields, "msgID", "item"), folder));
}

// Requests spell the account field differently, even "ownerMsisdn" beside "ownerMSISDN", so each
// row has its own name and it must match exactly. setRpt names no account, and addMsg alone keeps
// its fields one level below the root. The handlers refer to these rows, which must therefore stay
// in static storage.
constexpr MsgOperation kOperations[] = {
    {"/extIntf/IMessage", "addMsg", "uniMsg", "usr", &AddMsg},
    {"/extIntf/IMessage", "getUniMsgByID", nullptr, "account", &GetUniMsgByID},
    {"/devapp/IMessage", "getUniMsg", nullptr, "account", &GetUniMsg},
    {"/devapp/IMessage", "setMsgStatus", nullptr, "MSISDN", &SetMsgStatus},
    {"/devapp/IMessage", "delMsg", nullptr, "ownerMSISDN", &DelMsg},
    {"/devapp/IMessage", "getMessageInfoEx", nullptr, "ownerMSISDN", &GetMessageInfoEx},
    {"/devapp/IMessage", "getMsgContacts", nullptr, "MSISDN", &GetMsgContacts},
    {"/devapp/IMessage", "mgtMessageInfo", nullptr, "ownerMSISDN", &MgtMessageInfo},
    {"/devapp/ICatalog", "delCatalogMsg", nullptr, "ownerMSISDN", &DelCatalogMsg},
    {"/lumoraApp/devapp/IMessage", "getUnreadMsgSum", nullptr, "ownerMSISDN", &GetUnreadMsgSum},
    {"/lumoraApp/devapp/IMessage", "setMsgCmt", nullptr, "MSISDN", &SetMsgCmt},
    {"/lumoraApp/devapp/IMessage", "getOnlineMsgFlg", nullptr, "ownerMsisdn", &GetOnlineMsgFlg},
    {"/lumoraApp/devapp/IMessage", "setRpt", nullptr, nullptr, &SetRpt},
    {"/lumoraApp/devapp/IMessage", "mvMsg", nullptr, "account", &MvMsg},
};

// The signed-in account of a service request, its fields and its account field checked.
Reply Serve(MsgState& state, AccountTable& accounts, const Request& request, const MsgOperation& operation) {
  std::optional<Session> session = Authenticate(request, accounts);
  // A valid session of another form is refused like a missing one, because these operations take
  // the service credential only.
  if (!session || session->form != AuthForm::Service) return ServiceReply(disk::kNotSignedIn);
  // The body has to live until the operation has returned, since the fields point into it.
  disk::RequestBody body;
  if (!body.Load(request.body)) return ServiceReply(disk::kBadRequest);
  pugi::xml_node fields = body.Node(operation.inner);
  if (!fields) return ServiceReply(disk::kBadRequest);
  const std::string& account = session->account.account;
  const std::string named = operation.account ? ChildText(fields, operation.account) : std::string();
  // A body that leaves the account empty is let through, because the operation is given the
  // session's account and not the named one. Only a different name is refused.
  if (!named.empty() && named != account) return ServiceReply(disk::kForeignAccount);
  return operation.serve(state, {request, fields, account, accounts});
}

// A content's Base64 text, for its owner's service credential only.
Reply ContentBody(MsgState& state, AccountTable& accounts, const Request& request) {
  std::optional<Session> session = Authenticate(request, accounts);
  if (!session || session->form != AuthForm::Service) return StatusReply(401);
  std::string data;
  // The two groups come in the route's order: the message id, then the content's sn. The session's
  // account goes along so that the look-up is made for the signed-in owner.
  const int rc = state.ContentData(session->account.account, request.matches.at(0), request.matches.at(1), &data);
  // This route answers with HTTP statuses instead of result codes, because its reply is plain text
  // with no XML to carry a code.
  if (rc != 0) return StatusReply(rc == msg::kMsgMissing ? 404 : 500);
  Reply reply;
  reply.contentType = "text/plain";
  reply.body = data;
  return reply;
}

}  // namespace

void InstallMessages(FamilyContext& context) {
  MsgState::AddSchema(context.store);
  // The handlers share this one object, and their copies of the pointer keep it alive after this
  // function returns.
  auto state = std::make_shared<MsgState>(context.store);
  AccountTable& accounts = context.accounts;
  for (const MsgOperation& operation : kOperations) {
    context.registry.AddXmlOperation(std::string(kServiceBasePath) + operation.path, operation.root,
                                     [state, &accounts, &operation](const Request& r) {
                                       return Serve(*state, accounts, r, operation);
                                     });
  }
  // \w+ matches letters, digits and underscores, so each group is a single path segment.
  context.registry.AddRoute("GET", std::string(kServiceBasePath) + R"(/msgattach/(\w+)/(\w+))",
                            [state, &accounts](const Request& r) { return ContentBody(*state, accounts, r); });
}

}  // namespace emu
