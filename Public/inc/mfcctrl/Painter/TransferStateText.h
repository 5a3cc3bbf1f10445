#pragma once

#include <string>

// The transfer states an item of a file view can be in, as the list's state column shows
// them. The state is the low half of an item's State; the high half carries marks (the
// cut mark 0x10000), which the functions below leave aside.
inline constexpr int kTransferStateMask = 0xFFFF;

// 101, 102, 150, 199 (uploads) and 201, 250, 299 (downloads).
bool IsInTransfer(int state);
// The cancel command for the state: VCC_CANCEL_UPLOAD, VCC_CANCEL_DOWNLOAD, or -1.
int CancelCommandFor(int state);
// "正在上传(45%)" and the like; a negative progress shows as 0; empty for other states.
std::wstring TransferStateText(int state, int progress);
