#pragma once

#include <memory>
#include <string>

#include "Account/NoteClientRequest.h"

// Runs the note-client launcher for the request on a detached worker (registered, so that
// shutdown waits for it with a bound); the worker owns the request. Its questions are the
// skinned message box over the request's window; a package goes to the data folder's "VD"
// through the service library's download. False when no thread could be started.
bool StartNoteClientThread(std::unique_ptr<NoteClientRequest> request);

// The service library's download of url into file, waited for to its end; true when the
// whole body arrived. Any thread but the service library's own.
bool FetchNotePackage(const std::wstring& url, const std::string& file);
