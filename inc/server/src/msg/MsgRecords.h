#pragma once

#include <string>
#include <vector>

// The records of one unified message of the message service. Every member holds its
// element's text exactly as the server sent it (numbers and flags included). Plain values,
// owned by whoever holds them; a new record has every text and list empty.

// One content (part) of a message.
struct tagMsgCtn {
  std::wstring sn;
  std::wstring name;       // also the attachment's file name on disk (its last component)
  std::wstring size;
  std::wstring type;
  std::wstring url;        // download address; empty when the reply carries the content
  std::wstring cid;
  std::wstring ctn;        // content data, sent by the add request only
  std::wstring phyFileID;  // read only
  std::wstring localPath;  // the attachment file once written; never sent or read
};

// One receipt of a message.
struct tagMsgRcvRpt {
  std::wstring rcv;
  std::wstring stat;
};

// One message, members in the order of its elements.
struct tagUniMsg {
  std::wstring msgID;
  std::wstring oID;
  std::wstring usr;
  std::wstring rcv;
  std::wstring snd;
  std::wstring ttl;  // decoded when ttlType is "4"
  std::wstring mType;
  std::wstring drct;
  std::wstring lType;
  std::wstring t;
  std::wstring sz;
  std::wstring osz;
  std::wstring flt;
  std::wstring cc;
  std::wstring bcc;
  std::wstring ctlg;
  std::wstring txt;  // sent as "txt"; the reader sets it to the title
  std::wstring txtType;
  std::wstring mCls;
  std::wstring mdType;
  std::wstring pID;
  std::wstring impt;
  std::wstring dFlg;
  std::wstring rdFlg;
  std::wstring rpFlg;
  std::wstring state;
  std::wstring fwdFlg;
  std::wstring cmnt;
  std::wstring cNum;
  std::wstring attachInfo;
  std::wstring duration;
  std::wstring channel;
  std::vector<tagMsgCtn> ctnLst;
  std::wstring deDuplicateSrvFlag;
  std::wstring ttlType;
};
