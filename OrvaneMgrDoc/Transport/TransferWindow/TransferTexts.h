#pragma once

#include <string>

#include "Transport/Records/TaskRecords.h"

// The texts of the transfer window and its lists.
namespace transfertexts {

// "传输任务", "传输任务(n)" up to 99, "传输任务(99+)" from 100; none for 0 or less.
std::wstring RunningCaption(int count);
// The same for "传输完成".
std::wstring FinishedCaption(int count);
// "超过1天" from 25 hours, else "%d小时%d分钟", "%d小时", "%d分钟" or "%d秒".
std::wstring LeftTimeText(int seconds);
// "正在传输%d个文件", with ",还有<time left>,<speed>" only for a speed that is neither empty
// nor "0B/S".
std::wstring RunningText(int count, const std::wstring& speed, int leftSeconds);
// "传输管理" for no file, else "传输管理:" and the running text.
std::wstring Title(int count, const std::wstring& speed, int leftSeconds);
// CompletedSize of TotalSize in whole percent, 0 for an empty item.
unsigned Percent(const TaskItemRecord& item);
// The status cell of a running-list item row; empty for states that show nothing. A failed
// folder with failed files reads "部分失败(n)" (its picture is drawn apart).
std::wstring StatusText(const TaskItemRecord& item);
// Whether the status is a failure (drawn in red).
bool IsFailureStatus(const TaskItemRecord& item);
// Whether the item is a failed folder whose failed files can be shown below it.
bool IsPartlyFailedFolder(const TaskItemRecord& item);
// The last part of a local path, after its last "/" (a backslash is part of a name).
std::wstring LastPathPart(const std::wstring& path);

}  // namespace transfertexts
