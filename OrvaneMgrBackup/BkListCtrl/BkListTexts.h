#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The folder list's fixed texts and tables.

// The state column's text: 0 "部分失败(n)" (99+ from 100 failures), 1 "完成", 2 "暂停",
// 3 "任务分析中...", 4 "备份中(n个)" (a remaining count below 0 shows 0).
std::wstring BkStateText(int state, std::size_t failures, int remaining);
// The summary of the folders' list states: 4 when one is backing up or analysing, else 2
// when one is paused, 0 when one partly failed, 1 when one is done; 8 (none) otherwise.
int BkOverallState(const std::vector<int>& states);

// Row buttons (their codes): 0 expand, 1 remove, 2 start, 3 pause, 4 cloud location, 5 open
// the failed file's folder, 7 none.
enum BkButton : int { kBkExpand = 0, kBkRemove = 1, kBkStart = 2, kBkPause = 3, kBkCloud = 4, kBkToLocal = 5, kBkNone = 7 };
// The button of a folder in state at position 0 (left + 120) or 1 (left + 150); kBkNone.
int BkButtonAt(int state, int position);
// The tool tip of a button; empty for none.
std::wstring BkButtonTip(int button);
