/*
 * Turns the reply to a contact list request into records, and a list query into JSON. The reply is
 * parsed, each entry of its items is read into a record of its own, and a second pass over the
 * finished list adds the readings of the names. An entry that does not fit is dropped with a log
 * line while the rest of the list is kept. Phone numbers are cut to their last digits on the way.
 */
#include <cwctype>
#include <map>
#include <stdexcept>

#include "server/src/adressop/ContactJson.h"
#include "server/src/adressop/IAdressOP.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"
#include "text/NumberText.h"
#include "text/PinyinDict.h"

namespace {

constexpr Json::ArrayIndex kMaxItems = 5000;
constexpr std::size_t kNameMax = 100;
// Names read here have at most 100 characters, so one dictionary query covers at most 80 * 100 =
// 8000 of them.
constexpr std::size_t kPinyinBatch = 80;
constexpr std::size_t kPhoneDigits = 11;

// The phone arrays after "mobile", in the order their numbers are appended.
constexpr const char* kMorePhoneArrays[] = {"workMobile", "homeMobile", "otherMobile", "iphone", "tel", "workTel",
                                            "homeTel", "otherTel", "shortTelNum", "carTel"};

// An entry that cannot be read as a contact.
struct BadEntry : std::runtime_error {
  BadEntry() : std::runtime_error("member of an unexpected type") {}
};

// A text member: a string, or nothing when missing or null.
std::wstring EntryText(const Json::Value& value) {
  if (!value.isString() && !value.isNull()) throw BadEntry();
  return JsonWide(value);
}

// Does not throw BadEntry as the readers below do: an id of another type, or a number outside the
// range of int, gives an empty id and the contact is kept.
std::wstring ContactId(const Json::Value& value) {
  if (value.isString()) return JsonWide(value);
  return value.isInt() ? IntToWString(value.asInt()) : L"";
}

std::vector<int> GroupIds(const Json::Value& value) {
  if (!value.isArray() && !value.isNull()) throw BadEntry();
  std::vector<int> ids;
  for (const Json::Value& id : value) {
    if (id.isInt()) {
      ids.push_back(id.asInt());
    } else if (id.isString()) {
      ids.push_back(StringToInt(id.asString()));
    } else {
      // A number outside the range of int ends up here too and costs the whole contact, not just
      // this group.
      throw BadEntry();
    }
  }
  return ids;
}

std::vector<std::wstring> Phones(const Json::Value& value) {
  if (!value.isArray() && !value.isNull()) throw BadEntry();
  std::vector<std::wstring> numbers;
  for (const Json::Value& number : value) {
    if (!number.isString()) throw BadEntry();
    numbers.push_back(JsonWide(number));
  }
  CIAdressOP::DealPhoneNoVec(numbers, numbers);
  return numbers;
}

// The longer of the name and the composed name parts, else the nickname; at most 100
// characters.
std::wstring DisplayName(const tagItemInfo& item, std::wstring name) {
  const std::wstring composed = item.familyName + item.middleName + item.givenName;
  // Only a strictly longer composition wins: the name "Li Wei" (6 characters) stays although the
  // parts give "LiWei" (5).
  if (composed.size() > name.size()) name = composed;
  if (name.empty()) name = item.nickName;
  if (name.size() > kNameMax) name.resize(kNameMax);
  return name;
}

// Throws BadEntry at the first member that does not fit; the record is local, so nothing half read
// reaches the list.
tagItemInfo ReadItem(const Json::Value& entry) {
  if (!entry.isObject()) throw BadEntry();
  tagItemInfo item;
  item.contactId = ContactId(entry["contactId"]);
  item.groups = GroupIds(entry["groups"]);
  item.phones = Phones(entry["mobile"]);
  for (const char* array : kMorePhoneArrays) CIAdressOP::addVec(item.phones, Phones(entry[array]));
  item.familyName = EntryText(entry["familyName"]);
  item.middleName = EntryText(entry["middleName"]);
  item.givenName = EntryText(entry["givenName"]);
  item.nickName = EntryText(entry["nickName"]);
  // Comes last because DisplayName takes the name parts and the nickname from the item.
  item.name = DisplayName(item, EntryText(entry["name"]));
  return item;
}

// Every contact of one batch gets, per character of its name, a blank and the reading.
void AddBatchPinyin(CPinyinDict& dictionary, std::vector<tagItemInfo>::iterator first,
                    std::vector<tagItemInfo>::iterator last) {
  std::wstring names;
  for (auto it = first; it != last; ++it) names += it->name;
  std::map<std::wstring, std::wstring> readings;
  if (!dictionary.Query(names, readings) || readings.empty()) return;
  for (auto it = first; it != last; ++it) {
    for (wchar_t c : it->name) {
      const auto found = readings.find(std::wstring(1, c));
      // The blank is added even for a character without a reading, so there is one blank per
      // character: if only the first of two characters is known, as "li", the result is " li ".
      it->namePinyin += L' ';
      if (found != readings.end()) it->namePinyin += found->second;
    }
  }
}

void AddPinyin(std::vector<tagItemInfo>& items) {
  CPinyinDict* dictionary = CPinyinDict::Open(L"");
  if (dictionary == nullptr) return;
  for (std::size_t start = 0; start < items.size(); start += kPinyinBatch) {
    // The last batch may be short: 200 contacts give 0-79, 80-159 and 160-199.
    const std::size_t end = std::min(items.size(), start + kPinyinBatch);
    AddBatchPinyin(*dictionary, items.begin() + static_cast<std::ptrdiff_t>(start),
                   items.begin() + static_cast<std::ptrdiff_t>(end));
  }
}

void ReadItems(const Json::Value& entries, std::vector<tagItemInfo>& items) {
  if (!entries.isArray()) return;
  for (Json::ArrayIndex i = 0; i < entries.size() && i < kMaxItems; ++i) {
    try {
      items.push_back(ReadItem(entries[i]));
    } catch (const BadEntry&) {
      // Only the position is logged, none of the contact's data. Exceptions of other types pass
      // through to the caller.
      QS_LOG(LOG_ERROR, "CIAdressOP::ParseItemGetListRet", L"%d", static_cast<int>(i));
    }
  }
}

// The query's text members with their JSON names.
const std::pair<const char*, std::wstring tagItemGetListParam::*> kQueryTexts[] = {
    {"matchHint", &tagItemGetListParam::matchHint},
    {"filterChar", &tagItemGetListParam::filterChar},
    {"hasMobile", &tagItemGetListParam::hasMobile},
    {"hasEmail", &tagItemGetListParam::hasEmail},
    {"operator", &tagItemGetListParam::operatorText},
    {"commonFlag", &tagItemGetListParam::commonFlag},
    {"dataFromFlag", &tagItemGetListParam::dataFromFlag},
    {"syncMobileFlag", &tagItemGetListParam::syncMobileFlag},
    {"blackFlag", &tagItemGetListParam::blackFlag},
    {"withGroup", &tagItemGetListParam::withGroup},
    {"offset", &tagItemGetListParam::offset},
    {"rowCount", &tagItemGetListParam::rowCount},
    {"sort", &tagItemGetListParam::sort},
};

void AddQueryArray(Json::Value& query, const char* name, const std::vector<std::wstring>& texts) {
  // Indexing by name creates the member, so an empty list leaves it out of the query.
  for (const std::wstring& text : texts) query[name].append(WideToUtf8(text));
}

}  // namespace

int CIAdressOP::ParseItemGetListRet(const std::wstring& reply, tagItemGetListRet& ret) {
  // Set before parsing, so that a failed parse leaves the error in the record as well.
  ret.nErrorCode = -50;
  const std::optional<Json::Value> root = ParseContactJson(reply, "CIAdressOP::ParseItemGetListRet");
  // Looking up a member by name needs an object or null; null passes as a reply without members.
  if (!root || !(root->isObject() || root->isNull())) return -50;
  ret.nErrorCode = JsonInt((*root)["error_code"]);
  ret.strErrorMsg = JsonWide((*root)["error_msg"]);
  ret.nTotalCount = JsonInt((*root)["totalCount"]);
  // Entries are read whatever error_code says, and are appended to those the record already holds.
  ReadItems((*root)["items"], ret.items);
  AddPinyin(ret.items);
  return ret.nErrorCode;
}

std::wstring CIAdressOP::ItemsJson(const tagItemGetListParam& param) {
  Json::Value query;
  for (const auto& [name, member] : kQueryTexts) {
    if (!(param.*member).empty()) query[name] = WideToUtf8(param.*member);
  }
  AddQueryArray(query, "contactIds", param.contactIds);
  AddQueryArray(query, "groupIds", param.groupIds);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Utf8ToWide(Json::writeString(writer, query));
}

// Walks from the end and stops at 11 digits, which drops separators and a leading country code:
// "+86 100-0000-0001" gives "10000000001".
std::wstring CIAdressOP::DealPhoneNo(const std::wstring& number) {
  std::wstring digits;
  for (auto it = number.rbegin(); it != number.rend() && digits.size() < kPhoneDigits; ++it) {
    if (*it >= L'0' && *it <= L'9') digits.insert(digits.begin(), *it);
  }
  return digits;
}

void CIAdressOP::DealPhoneNoVec(const std::vector<std::wstring>& numbers, std::vector<std::wstring>& out) {
  std::vector<std::wstring> normalised;
  normalised.reserve(numbers.size());
  for (const std::wstring& number : numbers) normalised.push_back(DealPhoneNo(number));
  // Assigned only when complete, so numbers and out may be the same vector, as in Phones.
  out = std::move(normalised);
}

// Keeps duplicates. The two must be different vectors, as insert may not take its range from the
// vector it grows.
void CIAdressOP::addVec(std::vector<std::wstring>& list, const std::vector<std::wstring>& more) {
  list.insert(list.end(), more.begin(), more.end());
}
