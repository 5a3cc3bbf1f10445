/*
 * Turns the member rows of a sharing dialog into request batches and sums up the replies. Plan
 * builds the batches, and the caller sends them and passes each reply to Outcome::Collect. Notice
 * and SharedState are meant to be asked after the last one, as they judge all replies together.
 */
#include "ShareDialogs/ShareInvite.h"

#include <algorithm>

namespace shareinvite {

namespace {

bool Contains(const std::vector<std::wstring>& list, const std::wstring& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

void Append(std::vector<Batch>& batches, const std::wstring& number, bool removal) {
  // A batch holds one kind only, so a change of kind starts a new one even if the last has room.
  // Testing for empty first keeps back() valid.
  if (batches.empty() || batches.back().removal != removal || batches.back().numbers.size() == kBatchSize) {
    batches.push_back(Batch{{}, removal});
  }
  batches.back().numbers.push_back(number);
}

}  // namespace

std::vector<Batch> Plan(const std::vector<std::wstring>& rows, const std::vector<std::wstring>& existing,
                        const std::vector<std::wstring>& removed, bool manage) {
  std::vector<Batch> batches;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    // Existing members need no new invitation in manage mode; a new share sends every row.
    if (manage && Contains(existing, *row)) continue;
    Append(batches, *row, false);
  }
  if (manage) {
    for (const std::wstring& number : removed) Append(batches, number, true);
  }
  return batches;
}

std::vector<std::wstring> NewHistory(const std::vector<Batch>& batches) {
  std::vector<std::wstring> numbers;
  for (const Batch& batch : batches) {
    if (batch.removal) continue;
    for (const std::wstring& number : batch.numbers) {
      if (numbers.size() == 3) return numbers;
      numbers.push_back(number);
    }
  }
  return numbers;
}

void Outcome::Collect(const Batch& batch, int code, const std::vector<std::wstring>& results) {
  codes_.push_back(code);
  for (const std::wstring& result : results) {
    if (result != L"0") {
      allSucceeded_ = false;
      if (batch.removal) allRemoved_ = false;
    } else {
      someSucceeded_ = true;
      if (!batch.removal) someAdded_ = true;
    }
  }
  // Keeps the first result of the first reply that has any; later batches do not replace it.
  if (!results.empty() && !firstResult_) firstResult_ = results.front();
}

bool Outcome::SameCodes() const {
  // Looks for two neighbouring codes that differ. Finding none means all are equal, which also
  // holds for a single code.
  return std::adjacent_find(codes_.begin(), codes_.end(), std::not_equal_to<>()) == codes_.end();
}

std::wstring Outcome::NoticeOfResults() const {
  // This result is tested first, so its notice wins even when other sharees succeeded.
  if (firstResult_ && *firstResult_ == L"9470") return L"分享给其他用户失败，文件含有敏感词，请修改后重试！";
  if (allSucceeded_) return {};
  if (someSucceeded_) return L"未全部分享成功，请查看分享记录";
  return L"分享失败，请稍后重试";
}

std::optional<bool> Outcome::SharedState(bool manage, bool keptExisting, bool anyRemoval) const {
  if (!manage) return someAdded_ ? std::optional<bool>(true) : std::nullopt;
  // One failed removal, one successful addition or one kept member is enough to leave the state
  // unchanged.
  if (!someAdded_ && anyRemoval && allRemoved_ && !keptExisting) return false;
  return std::nullopt;
}

}  // namespace shareinvite
