/*
 * Masks secrets, files callbacks with the dispatcher and builds a frame's log names.
 */
#include "ExportFrame.h"

#include "server/src/dispatch/ServerCallBack.h"
#include "plat/Text.h"

namespace sdk {

std::wstring Mask(const std::wstring& secret) { return secret.empty() ? std::wstring() : L"******"; }

void RegisterAlways(void* callback, EN_CALLBACK code) { CServerCallBack::AddCallback(callback, code); }

void RegisterIfGiven(void* callback, EN_CALLBACK code) {
  if (callback != nullptr) RegisterAlways(callback, code);
}

// function_ is declared before logName_, so it is set when logName_ converts it.
ExportFrame::ExportFrame(const char* name)
    : function_(std::string("Quorel_SDK::") + name), logName_(plat::FromUtf8(function_)) {}

}  // namespace sdk
