#pragma once

#include <string>

#include "plat/Export.h"

// The request classes that CAas::InitServer initialises with the log-in state, in the order
// it calls them. Each class hooks its Init function into its own slot when it is built
// (for example from its source file: `static const bool kHooked = CAasServiceInits::Hook(
// AasService::Public, &InitPublic);`). An empty slot is skipped.
enum class AasService {
  User,               // CIUser::InitIUser
  Catalog,            // CICatalog::init
  Content,            // CIContent::InitIContent
  UploadAndDownload,  // CIUploadAndDownload::InitIUploadAndDownload
  Msg,                // CIMsg::InitIMsg
  Log,                // CILog::InitILog
  OutLink,            // CIOutLink::InitIOutLink
  Share,              // CIShare::InitIShare
  CalDav,             // CCalDav::InitCalDav, given "CAL_HTTP" as its address
  OxelUser,           // CIOxel_user::Init
  Notify,             // CNotify::Init
  Event,              // CIEvent::InitIEvent
  Public,             // CIPublic::InitIPublic
  Market,             // CIMarket::InitIMarket, given "MARKET_HTTP" as its address
  Count
};

// account, base address, token, device id, session id (InitServer passes it empty). Classes
// whose Init takes no session id hook a function that drops it.
using AasServiceInit = void (*)(const std::wstring& account, const std::wstring& address,
                                const std::wstring& token, const std::wstring& deviceId,
                                const std::wstring& sessionId);

class ORVANE_EXPORT CAasServiceInits {
 public:
  CAasServiceInits() = delete;

  // Fills (or with null empties) the slot; any thread. False for a slot out of range.
  static bool Hook(AasService service, AasServiceInit init);
  static AasServiceInit Get(AasService service);

  // Calls every hooked slot in order. address goes to every class but CalDav (calAddress)
  // and Market (marketAddress).
  static void RunAll(const std::wstring& account, const std::wstring& address, const std::wstring& calAddress,
                     const std::wstring& marketAddress, const std::wstring& token, const std::wstring& deviceId);
};
