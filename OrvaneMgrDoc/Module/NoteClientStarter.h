#pragma once

#include <memory>

#include "Account/NoteClientRequest.h"

// Runs the note-client launcher for the request on a detached worker (registered, so that
// shutdown waits for it with a bound); the worker owns the request. Its questions are the
// skinned message box over the request's window; a package goes to the data folder's "VD"
// through the service library's download without credentials, under its progress dialog
// on the module's skin. False when no thread could be started.
bool StartNoteClientThread(std::unique_ptr<NoteClientRequest> request);
