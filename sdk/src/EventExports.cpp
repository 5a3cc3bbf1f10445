/*
 * Exposes the timeline event operations and the network tracker as plain SDK functions. Timeline
 * calls log the request's account text, file a given callback and then hand the request, result
 * record, callback and user data to CIEvent. Tracker calls forward to static members of
 * IInetTracker, most of them inside a frame that catches exceptions. The functions here keep no
 * state of their own.
 */
#include "ExportFrame.h"
#include "NetTrack/InternetTracker.h"
#include "QuorelSdk/SdkEvent.h"
#include "server/src/event/IEvent.h"

namespace event_exports {

// A timeline operation: a given callback is filed under code first; the entry and catch
// lines name the request's first text.
template <class Body>
int Timeline(const char* name, const std::wstring& msisdn, void* callback, EN_CALLBACK code, Body&& body) {
  const sdk::ExportFrame frame(name);
  frame.Entry(L"msisdn= %s token", msisdn);
  // The callback arrives twice: untyped here for filing, and with its real type captured inside
  // body for the service call.
  return frame.RunIfGiven(callback, code, body, L"%s", msisdn);
}

// A tracker call that returns nothing, under the frame's catch-all.
template <class Body>
void Tracker(const char* name, Body&& body) {
  const sdk::ExportFrame frame(name);
  frame.Guard(body);
}

}  // namespace event_exports

namespace ex = event_exports;

QUOREL_SDK_API int NewEvent(tagNewEventReq& req, tagNewEventRes& res, RequestCallback<tagNewEventRes> callback,
                            void* userData) {
  // For this call and getEvents the logged text is taken from strReserved; undoEvent takes it from
  // account.
  return ex::Timeline("NewEvent", req.strReserved, sdk::AsVoid(callback), EN_CALLBACK_NEWEVENT,
                      [&] { return CIEvent::CreateNewEvent(req, res, callback, userData); });
}

QUOREL_SDK_API int getEvents(tagGetEventsReq& req, tagEventRes& res, RequestCallback<tagEventRes> callback,
                             void* userData) {
  return ex::Timeline("getEvents", req.strReserved, sdk::AsVoid(callback), EN_CALLBACK_GETEVENT,
                      [&] { return CIEvent::GetEvents(req, res, callback, userData); });
}

QUOREL_SDK_API int undoEvent(tagundoEventReq& req, tagundoEventRsp& rsp, RequestCallback<tagundoEventRsp> callback,
                             void* userData) {
  return ex::Timeline("undoEvent", req.account, sdk::AsVoid(callback), EN_CALLBACK_UNDOEVENT,
                      [&] { return CIEvent::UndoEvent(req, rsp, callback, userData); });
}

QUOREL_SDK_API unsigned int InternetTrackAttach(void* event) {
  const sdk::ExportFrame frame("InternetTrackAttach");
  // After a caught exception the result is DWORD -1, which is 0xFFFFFFFF to the caller. The
  // untyped pointer must really point to a plat::Event, since the cast cannot check it.
  return frame.Run(static_cast<plat::DWORD>(-1), [&] { return IInetTracker::Attach(static_cast<plat::Event*>(event)); });
}

QUOREL_SDK_API void InternetTrackDeAttach() { IInetTracker::DeAttach(); }

QUOREL_SDK_API int InternetTrackStartNetTrack() {
  const sdk::ExportFrame frame("InternetTrackStartNetTrack");
  // A caught exception gives 0 here, not the -1 used by InternetTrackAttach.
  return frame.Run(0, [] { return IInetTracker::StartNetTrack(); });
}

QUOREL_SDK_API void InternetTrackShutDownNetTrack() {
  ex::Tracker("InternetTrackShutDownNetTrack", [] { IInetTracker::ShutDownNetTrack(); });
}

QUOREL_SDK_API void InternetTrackSetServer(const wchar_t* server) {
  ex::Tracker("InternetTrackSetServer", [&] { IInetTracker::SetServer(server); });
}

QUOREL_SDK_API void InternetTrackResetServer(const wchar_t* server) {
  ex::Tracker("InternetTrackResetServer", [&] { IInetTracker::Reset(server); });
}

QUOREL_SDK_API void InternetTrackClearServer() {
  ex::Tracker("InternetTrackClearServer", [] { IInetTracker::Clear(); });
}

// Only reads the tracker's shared flag with a single load; it starts no check of the network.
QUOREL_SDK_API int InternetTrackCheckNetState() { return IInetTracker::s_isNetWork.load(); }
