#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection, shared by the table classes of a store (a virtual base of each).
//
// Threads: the connection runs in SQLite's serialized mode and may be used from any thread.
// Every statement holds the connection's transaction lock (recursive) from prepare to
// finalize, and Begin holds it until Commit, so a transaction opened on one thread never
// takes in the statements of another: those wait until the transaction ends. Begin and
// Commit must be called on the same thread; keep transactions short and never wait for
// another thread's store work inside one.
class CSqliteTool {
 public:
  CSqliteTool() = default;
  virtual ~CSqliteTool();  // closes the connection
  CSqliteTool(const CSqliteTool&) = delete;
  CSqliteTool& operator=(const CSqliteTool&) = delete;

  // How long a statement waits for another connection's lock on the file before it fails.
  static constexpr int kBusyWaitMs = 5000;

  // Opens (creating it when missing) the file at a UTF-8 path, read-write; a path whose last
  // part is a symbolic link is refused. A new file gets UTF-16 text. No-op when already open.
  bool Open(const std::string& path);
  bool IsOpen() const { return m_pDB != nullptr; }
  // Closes the connection once no other thread's statement or transaction runs; every
  // operation fails afterwards. The last connection of a store closes its write-ahead log
  // into the file and removes it (and the shared-memory index), as a clean end should.
  void Close();

  // Runs 8-bit SQL text; on failure keeps the engine's message (see LastError).
  bool ExecSql(const char* sql);

  // The settings of the client's own stores: 8000 cache pages, synchronous NORMAL (safe
  // under the write-ahead log: a crash loses at most the last commits), no auto-vacuum,
  // temporary tables in memory, case-sensitive LIKE, then the write-ahead log, checkpointed
  // now. The checkpoint's SQLite code; kNoWriteAheadLog when the log could not be set.
  static constexpr int kNoWriteAheadLog = -1;
  int UseStoreSettings();
  // Runs exactly one UTF-16 statement; true only when its step is done. Keeps no message.
  bool ExecStatement(std::u16string_view sql);

  // A transaction around batch writes: Begin takes the transaction lock for the calling
  // thread and runs "BEGIN" (false, lock released, when that fails or this thread is already
  // in a transaction); Commit runs "COMMIT", rolling back when that fails so that no
  // transaction stays open; Rollback runs "ROLLBACK". Both release the lock; on a thread
  // that did not Begin they do nothing and return false. A transaction that reads before it
  // writes begins writing: it takes the file's write lock at once ("BEGIN IMMEDIATE",
  // waiting for another connection's as a statement does), so that its writes cannot find
  // the rows it read changed by another connection.
  bool Begin(bool writing = false);
  bool Commit() { return EndTransaction(true); }
  bool Rollback() { return EndTransaction(false); }

  // The last message kept by ExecSql, Begin or Commit.
  std::string LastError() const;

  // A text column as wide text; NULL reads as empty.
  static std::wstring ColumnText(sqlite3_stmt* statement, int column);

 protected:
  friend class CStatement;

  // Called on a thread that must wait for another thread's statement or transaction to end,
  // before it waits (tests watch it); nothing by default.
  virtual void OnTransactionWait() {}

  // Takes the transaction lock for one statement or transaction.
  std::unique_lock<std::recursive_mutex> LockStatement();

  // The statements of CStatement, prepared once and kept for reuse by their text (at most
  // kPreparedKept); called with the transaction lock held. Take gives the kept entry of the
  // text, its statement ready for binding (an empty entry when it cannot be prepared); Return
  // takes it back reset. An entry moves out and back whole: no copy of the text.
  // The texts are a few fixed statements: their length and a sample of their characters
  // tell them apart, without a pass over every character at each take and return.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const {
      std::size_t hash = text.size();
      const std::size_t step = text.size() / 16 + 1;
      for (std::size_t i = 0; i < text.size(); i += step) hash = hash * 131 + text[i];
      return hash;
    }
  };
  using PreparedMap = std::unordered_multimap<std::u16string, sqlite3_stmt*, TextHash, std::equal_to<>>;
  using Prepared = PreparedMap::node_type;
  static constexpr std::size_t kPreparedKept = 64;
  Prepared TakePrepared(std::u16string_view sql);
  void ReturnPrepared(Prepared prepared);

  sqlite3* m_pDB = nullptr;

 private:
  bool EndTransaction(bool commit);
  // Runs one statement of fixed text, prepared once and kept (BEGIN, COMMIT); on failure
  // keeps the engine's message.
  bool RunKept(std::u16string_view sql);
  void KeepError(char* message);

  PreparedMap m_prepared;

  std::string m_strError;
  mutable std::recursive_mutex m_txMutex;
  std::thread::id m_txOwner;
  int m_txDepth = 0;
};
