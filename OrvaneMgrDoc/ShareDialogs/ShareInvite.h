#pragma once

#include <optional>
#include <string>
#include <vector>

// The invitations of a folder-sharing confirmation: the member numbers in batches of at most
// 50, and the one notice and shared state their replies add up to. Plain values.
namespace shareinvite {

inline constexpr std::size_t kBatchSize = 50;

struct Batch {
  std::vector<std::wstring> numbers;
  bool removal = false;  // oprType "2"; else an addition, "1"
};

// The additions (the member rows from the last to the first, without existing members in
// manage mode), then in manage mode the removals, each kind in batches of 50.
std::vector<Batch> Plan(const std::vector<std::wstring>& rows, const std::vector<std::wstring>& existing,
                        const std::vector<std::wstring>& removed, bool manage);
// The first three numbers the additions take: the new contact history.
std::vector<std::wstring> NewHistory(const std::vector<Batch>& batches);

// Adds the replies of the batches up.
class Outcome {
 public:
  // One batch's return code and the result of each sharee of its reply ("0" succeeded).
  void Collect(const Batch& batch, int code, const std::vector<std::wstring>& results);

  // The notice to show (empty: none); errorText gives the text of a code (empty: none).
  template <class ErrorText>
  std::wstring Notice(ErrorText errorText) const {
    if (codes_.empty()) return {};
    if (!SameCodes()) return kPartlyFailed;
    if (codes_.front() == kSomeFailedCode) return kPartlyFailed;
    if (codes_.front() != 0) {
      std::wstring text = errorText(codes_.front());
      return text.empty() ? kBusy : text;
    }
    return NoticeOfResults();
  }
  // The item's shared state to record: true shared, false unshared, none unchanged. A new
  // share is shared once an addition succeeded; a managed share is unshared only when no
  // member is left: no addition succeeded, every removal did, and no existing member was
  // kept.
  std::optional<bool> SharedState(bool manage, bool keptExisting, bool anyRemoval) const;
  bool Empty() const { return codes_.empty(); }

  static constexpr int kSomeFailedCode = 2014212;
  static constexpr const wchar_t* kPartlyFailed = L"部分联系人分享失败，请查看分享记录！";
  static constexpr const wchar_t* kBusy = L"系统繁忙，请稍后再试！";

 private:
  bool SameCodes() const;
  std::wstring NoticeOfResults() const;

  std::vector<int> codes_;
  bool allSucceeded_ = true;
  bool someSucceeded_ = false;
  bool someAdded_ = false;
  bool allRemoved_ = true;
  std::optional<std::wstring> firstResult_;
};

}  // namespace shareinvite
