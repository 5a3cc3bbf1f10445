/*
 * Builds the display strings of the transfer window from plain counts, seconds and task records.
 * Nothing here keeps state or calls the engine, so a text depends on its arguments alone. Title
 * puts its prefix before RunningText, which takes the time left from LeftTimeText; StatusText
 * picks its wording by item state and takes the figure from Percent.
 */
#include "Transport/TransferWindow/TransferTexts.h"

#include "plat/Format.h"

namespace transfertexts {

namespace {

constexpr int kCountShownInFull = 99;

std::wstring CountedCaption(const wchar_t* plain, int count) {
  if (count <= 0) return plain;
  if (count > kCountShownInFull) return std::wstring(plain) + L"(99+)";
  return plat::Format(L"%s(%u)", plain, static_cast<unsigned>(count));
}

}  // namespace

std::wstring RunningCaption(int count) { return CountedCaption(L"传输任务", count); }

std::wstring FinishedCaption(int count) { return CountedCaption(L"传输完成", count); }

// Smaller units are dropped rather than rounded: 3660 seconds give 1 hour 1 minute, 90 seconds
// give just 1 minute, and seconds appear only below one minute.
std::wstring LeftTimeText(int seconds) {
  const int hours = seconds / 3600;
  const int minutes = seconds % 3600 / 60;
  if (hours >= 25) return L"超过1天";
  if (hours > 0) return minutes != 0 ? plat::Format(L"%d小时%d分钟", hours, minutes) : plat::Format(L"%d小时", hours);
  if (minutes != 0) return plat::Format(L"%d分钟", minutes);
  return plat::Format(L"%d秒", seconds % 60);
}

std::wstring RunningText(int count, const std::wstring& speed, int leftSeconds) {
  // Without a moving transfer a time left would mean nothing, so both the time and the speed are
  // omitted.
  if (speed.empty() || speed == L"0B/S") return plat::Format(L"正在传输%d个文件", count);
  return plat::Format(L"正在传输%d个文件,还有%s,%s", count, LeftTimeText(leftSeconds), speed);
}

std::wstring Title(int count, const std::wstring& speed, int leftSeconds) {
  if (count <= 0) return L"传输管理";
  return L"传输管理:" + RunningText(count, speed, leftSeconds);
}

unsigned Percent(const TaskItemRecord& item) {
  if (item.TotalSize == 0) return 0;
  // Dividing as doubles keeps large sizes from overflowing; the cast cuts the fraction, so 999 of
  // 1000 bytes show 99 and not 100.
  return static_cast<unsigned>(static_cast<double>(item.CompletedSize) / static_cast<double>(item.TotalSize) * 100.0);
}

bool IsPartlyFailedFolder(const TaskItemRecord& item) {
  return item.State == TASK_STATE_FAILED_RETRY && item.IsDirectory != 0 && item.HasFailedFile != 0;
}

bool IsFailureStatus(const TaskItemRecord& item) { return item.State == TASK_STATE_FAILED_RETRY; }

std::wstring StatusText(const TaskItemRecord& item) {
  switch (item.State) {
    case TASK_STATE_WAITING:
    case TASK_STATE_ANALYSING:
      return L"任务分析中...";
    case TASK_STATE_RUNNING:
      return plat::Format(L"%u%%(%s)", Percent(item), item.SpeedText.empty() ? std::wstring(L"0KB/S") : item.SpeedText);
    case TASK_STATE_PAUSED:
      return plat::Format(L"暂停(%u%%)", Percent(item));
    case TASK_STATE_DONE:
      return L"完成";
    case TASK_STATE_FAILED_RETRY:
      // This test must stay ahead of the others, because the last return of this case dereferences
      // begin().
      if (item.FailedElements.empty()) return L"任务失败";
      if (IsPartlyFailedFolder(item)) {
        const std::size_t failed = item.FailedElements.size();
        return failed > kCountShownInFull ? std::wstring(L"部分失败(99+)")
                                          : plat::Format(L"部分失败(%d)", static_cast<int>(failed));
      }
      // Outside a partly failed folder, the first failed element speaks for the whole item.
      return item.FailedElements.begin()->second.FailDescription;
    default:
      return {};
  }
}

std::wstring LastPathPart(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L'/');
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace transfertexts
