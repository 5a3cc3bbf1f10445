#pragma once

#include <span>
#include <string>

#include "plat/XmlCursor.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/msg/MsgRecords.h"

// The message class's shared parts, used by its source files only.

// The request paths of the message class, one frame each, all initialised together.
enum class MsgPath {
  Message,  // "/devapp/IMessage"
  ExtIntf,  // "/extIntf/IMessage"
  Lumora,   // "/lumoraApp/devapp/IMessage"
  Catalog,  // "/devapp/ICatalog"
};

const CRequestFrame& MsgFrame(MsgPath path);
void InitMsgFrames(const SessionArgs& session, const AccountLines& lines);

// Loads reply and opens its top-level "result": false when there is none; otherwise true
// with the decimal value of "resultCode" in *code (-50, a failure, when it is absent, empty
// or no number) and the main position on "result".
bool OpenMsgReply(const std::wstring& reply, plat::XmlCursor& xml, int* code);

// The text members of a message in the order of its elements, "msgID" to "attachInfo".
struct MsgField {
  const wchar_t* element;
  std::wstring tagUniMsg::*member;
};
std::span<const MsgField> UniMsgFields();

// A callback as the untyped pointer that requests carry.
template <class F>
void* CallbackPointer(F callback) {
  return reinterpret_cast<void*>(callback);
}

// Adds the dispatcher rows of the message codes (1001 to 1012); true when all were added.
bool AddMsgRows();
