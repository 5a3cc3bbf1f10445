#pragma once

// Timeline event and network-tracking exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
#include "server/src/event/EventRecords.h"

// --- Timeline events ---
// Without a callback the request runs on the calling thread and fills the result record;
// a given callback is filed under the operation's code (9, 10, 11) and the result arrives on
// an HTTP engine thread. -2 before a session exists, -1 after a caught failure.
QUOREL_SDK_API int NewEvent(tagNewEventReq& req, tagNewEventRes& res, RequestCallback<tagNewEventRes> callback,
                            void* userData);
QUOREL_SDK_API int getEvents(tagGetEventsReq& req, tagEventRes& res, RequestCallback<tagEventRes> callback,
                             void* userData);
QUOREL_SDK_API int undoEvent(tagundoEventReq& req, tagundoEventRsp& rsp, RequestCallback<tagundoEventRsp> callback,
                             void* userData);

// --- Network tracking (the process-wide tracker; any thread) ---
// event is a plat::Event* (null: none) that the tracker resets, keeps in place of the one
// attached before and sets on each change of the network state. The caller owns it and
// keeps it alive until it is detached (InternetTrackDeAttach or a later attach). 0.
QUOREL_SDK_API unsigned int InternetTrackAttach(void* event);
QUOREL_SDK_API void InternetTrackDeAttach();
// 1 when tracking runs (a second start does nothing more), 0 when it could not start.
QUOREL_SDK_API int InternetTrackStartNetTrack();
// Stops the tracker's thread with a bounded wait; the state reads usable afterwards.
QUOREL_SDK_API void InternetTrackShutDownNetTrack();
// The probe servers: append one, replace all by one, empty the list. A null server changes
// nothing; while the list is empty every check finds the network usable.
QUOREL_SDK_API void InternetTrackSetServer(const wchar_t* server);
QUOREL_SDK_API void InternetTrackResetServer(const wchar_t* server);
QUOREL_SDK_API void InternetTrackClearServer();
// Non-zero while the network is usable; read without a lock.
QUOREL_SDK_API int InternetTrackCheckNetState();
