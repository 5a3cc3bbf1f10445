#pragma once

#include <cstdint>

// The transfer state codes the transfer engine writes into the low 16 bits of an entry's
// State; the first of each pair is the upload's.
enum TransferStateCode : std::int32_t {
  kUploadWaiting = 101,
  kUploadFailed = 102,
  kUploadRunning = 150,
  kUploadPaused = 199,
  kUploadDone = 200,
  kDownloadWaiting = 201,
  kDownloadFailed = 202,
  kDownloadRunning = 250,
  kDownloadPaused = 299,
  kDownloadDone = 300,  // also every entry ended by CUpDownloadSetter::RemoveEntries
};

// Progress of an entry whose transfer is over for good; updates no longer change it.
constexpr short kTransferOver = 101;

constexpr std::int32_t LowState(std::int32_t state) { return state & 0xFFFF; }

// The low half becomes code; the high half stays.
constexpr std::int32_t WithLowState(std::int32_t state, std::int32_t code) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(state) & 0xFFFF0000u) |
                                   (static_cast<std::uint32_t>(code) & 0xFFFFu));
}

// A record belongs to the upload side when its whole State is an upload code.
constexpr bool IsUploadState(std::int32_t state) {
  return state == kUploadWaiting || state == kUploadFailed || state == kUploadRunning || state == kUploadPaused ||
         state == kUploadDone;
}

constexpr bool IsFinishedState(std::int32_t state) {
  return LowState(state) == kUploadDone || LowState(state) == kDownloadDone;
}
