/*
 * Supplies the table rows, parsers and callbacks that the dispatcher tests run replies through,
 * and records what each one received. Complete sends a reply into the dispatcher; a parser notes
 * the record's state through Note, and a callback files its arguments through AddDelivery. Both
 * end up in one process-wide store behind a mutex, because replies may be dispatched from several
 * threads. Tests read Parses before Take, since Take clears the count along with the deliveries.
 */
#include "DispatchRowsFixture.h"

#include <cwchar>
#include <stdexcept>
#include <utility>

#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/OperationCodeScope.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "text/CodePage.h"

namespace {

struct Store {
  std::mutex lock;
  std::vector<Delivery> deliveries;
  int parses = 0;
};

// A function-local static is built on first use, so the store is ready even for a caller that runs
// during static initialisation.
Store& TheStore() {
  static Store store;
  return store;
}

// Every parser: notes what it saw and returns the number the body holds.
int Note(const std::wstring& tag, const std::wstring& body, Ret& record) {
  Deliveries::CountParse();
  record.parsed = tag + body;
  // Copied now because a row may write pUserData only after the parse; null here with a set
  // pUserData later shows that order.
  record.userDataAtParse = record.pUserData;
  record.callbackAtParse = record.lpFunction != nullptr;
  // Body "-3" gives -3; a body without leading digits gives 0.
  return static_cast<int>(std::wcstol(body.c_str(), nullptr, 10));
}

int ParseDisk(const std::wstring& body, Ret& record) { return Note(L"disk:", body, record); }
int ParseMkdir(const std::wstring& body, Ret& record) { return Note(L"mkdir:", body, record); }
int ParsePlain(const std::wstring& body, Ret& record) { return Note(L"", body, record); }
int ParseCopy(std::wstring body, Ret& record) { return Note(L"copy:", body, record); }

// Throws before reaching Note, so this parse is not counted.
int ParseThrows(const std::wstring&, Ret&) { throw std::runtime_error("bad reply"); }

int ParseResult(const std::wstring& body) {
  Ret unused;
  return Note(L"", body, unused);
}

// Parses body, headers and bytes together, as the calendar parsers take them.
int ParseWhole(const DispatchReply& reply, Ret& record) {
  // With body "0" and headers "DAV: 1" the text starts "0|DAV: 1|"; the number conversion stops at
  // the first bar and returns 0.
  return Note(L"", reply.body + L"|" + reply.headers + L"|" + Utf8ToWide(reply.bytes), record);
}

constexpr RowForm kRecord{.userData = UserData::Record};

// The rows are added while globals are initialised, and the outcome is kept for TestRowsAdded.
const bool kRows = CDispatchTable::AddRows({
    {EN_CATALOG_LS, RecordRow<kRecord>(&ParseDisk)},
    {EN_CATALOG_MKDIR, RecordRow<kRecord>(&ParseMkdir)},
    {EN_OUTLINK_DL2DFROMOUTLINK, RecordRow(&ParseCopy)},
    {EN_OUTLINK_GETOUTLINKLST, RecordRow<RowForm{.userData = UserData::Argument}>(&ParsePlain)},
    {EN_SHARE_INVITESHARE, RecordRow<RowForm{.userData = UserData::Both}>(&ParsePlain)},
    {EN_UPLOAD_SYNC_FILE,
     RecordRow<RowForm{.userData = UserData::Record, .userDataAfterParse = true}>(&ParsePlain)},
    {EN_CALLBACK_SETMSGSTATUS, RecordRow<RowForm{.lpFunction = CallbackMember::BeforeParse}>(&ParsePlain)},
    {EN_CALLBACK_ADDUNIMSG, RecordRow<RowForm{.lpFunction = CallbackMember::AfterParse}>(&ParsePlain)},
    {EN_IADRESSOP_ITEM_GETLIST,
     RecordRow<kRecord>(&ParsePlain, {.nullCallback = L"lpFunction == NULL",
                                      .callbackFault = L"LPItemGetListCallback Excption....."})},
    {EN_CATALOG_CREATEMULTICATALOG,
     RecordRow(&ParsePlain, {.nullCallback = L"stCreatMultiCatalogRet.lpFunction == NULL"})},
    {EN_CATALOG_REMOVE, ResultRow(&ParseResult)},
    {EN_CALDAV_DETECT_OPTIONS_AND_DAV, RecordRowWith<kRecord, Ret>(&ParseWhole)},
    {EN_PUBLIC_GETCOMMCONFIG, RecordRow<kRecord>(&ParseThrows)},
});

void AddDelivery(int result, const Ret& record, bool hasArgument, void* argument) {
  Deliveries::Add({result, record, hasArgument, argument, std::this_thread::get_id()});
}

}  // namespace

void Deliveries::Add(Delivery d) {
  std::lock_guard guard(TheStore().lock);
  TheStore().deliveries.push_back(std::move(d));
}

std::vector<Delivery> Deliveries::Take() {
  std::lock_guard guard(TheStore().lock);
  TheStore().parses = 0;
  // The list is moved out while the guard is still held, so no concurrent Add is lost or seen
  // twice.
  return std::exchange(TheStore().deliveries, {});
}

int Deliveries::Parses() {
  std::lock_guard guard(TheStore().lock);
  return TheStore().parses;
}

void Deliveries::CountParse() {
  std::lock_guard guard(TheStore().lock);
  ++TheStore().parses;
}

bool TestRowsAdded() { return kRows; }

void OnRet(int result, const Ret& record) { AddDelivery(result, record, false, nullptr); }

// hasArgument is set even for null user data, which tells a null third argument from a
// two-argument call.
void OnRetWithData(int result, const Ret& record, void* userData) { AddDelivery(result, record, true, userData); }

void OnRetThrows(int result, const Ret& record) {
  // Recorded before the throw, so a faulting callback still leaves one delivery.
  OnRet(result, record);
  throw std::logic_error("callback fault");
}

void OnResult(int result) { AddDelivery(result, Ret{}, false, nullptr); }

void OnText(int status, const std::wstring& body) {
  Ret record;
  record.parsed = body;
  AddDelivery(status, record, false, nullptr);
}

void Complete(int code, void* callback, void* userData, int status, const std::wstring& body,
              const std::wstring& headers, const std::string& bytes) {
  // Must outlive the call below, which runs with this code in scope.
  OperationCodeScope scope(code);
  CServerCallBack::AsyncServerCallback(body, bytes, status, callback, userData, headers);
}
