#pragma once
// Player preferences: a small persistent key -> value store (int, float or string per key) kept in
// one SQLite file.
//
// Durability: outside a batch every set is its own committed transaction. The file runs in WAL mode with
// synchronous=NORMAL, so a write returns once it is in the OS (a crash of the game loses nothing);
// Checkpoint() folds the WAL into the main file and syncs it, so after a power loss at most the
// writes since the last checkpoint are gone. Call it on pause, focus loss and quit.
//
// Failed writes: a write the file does not take (the disk is full, the file turned read-only, an
// I/O error) is kept in memory: reads give the new value, and every later write, Checkpoint()
// and Close() first try to store all kept values in one transaction. So the game plays on with
// its values while nothing can be saved, and nothing is lost once the store takes writes again.
// The first failure of a streak is logged in full ("progress is not being saved"), later ones
// at most every 30 s; FailedWritesInARow() tells how long the streak is, UnsavedCount() how many
// values wait. Values still unsaved when the store closes are lost, and the close says which.
//
// Table (user_version 1, application_id 'BFPR'):
//   prefs(key TEXT PRIMARY KEY, kind TEXT 'int'|'float'|'string', value)
// A getter whose key holds another kind (GetInt on a string key, GetFloat on an int key, ...)
// returns its default, except that GetInt reads a float as its integer part; the first such read
// of a key logs one warning naming it. A row whose value does not match its kind column (an 'int'
// row holding text or a blob) counts as another kind. GetInt clamps a stored number outside the
// int range to the nearest end, with one warning naming the key. A setter that replaces a value of
// another kind first keeps the stored value under "<key>.unreadable" (unless a value is kept there
// already), so a damaged value is never lost by being overwritten.
//
// Opening: a file that is not a readable store (not SQLite, damaged, failing quick_check, or
// another schema) is renamed to "<path>.corrupt-YYYYMMDD-HHMMSS" (with its -wal/-shm), one error
// naming both paths is logged, and a fresh store takes its place. One process at a time may hold a
// store: Open() takes an exclusive lock on "<path>.lock" and throws PrefsError if another process
// keeps it for longer than the lock wait.
//
// Batches: writes that must land together (two keys that describe one thing) go inside one
// PrefsBatch, which makes them one transaction:
//
//   PrefsBatch batch(store);          // or Prefs::Batch batch; for the process-wide store
//   store.SetString("sh", hashes);
//   store.SetString("sd", records);
//   batch.Commit();                   // both, or (on failure) neither
//
// Reads inside a batch see its writes. A batch that ends without Commit (an exception left the
// scope) rolls back every write made since it began, and so does a refused value (NaN): nothing
// is half-written. A write or commit that the file does not take rolls the batch back in the
// file and keeps all of its writes in memory, stored together with the other kept values later. Batches nest: an inner batch joins the outer one, only the outermost
// commits, and an inner one that ends without Commit makes the whole batch roll back. Closing the
// store rolls back a batch still open; Checkpoint() inside a batch does nothing.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class PrefsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PrefsStore {
 public:
  static constexpr std::chrono::milliseconds kDefaultLockWait{2000};

  PrefsStore();
  // Opens `path` at once; throws PrefsError like Open().
  explicit PrefsStore(const std::string& path);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Opens or creates the store at `path` (missing directories are created), closing any store
  // this object had open. Throws PrefsError when the file cannot be used at all: another process
  // holds it, the directory is not writable, or an unreadable file cannot be moved aside.
  void Open(const std::string& path, std::chrono::milliseconds lockWait = kDefaultLockWait);
  // Checkpoints, closes and releases the lock. Does nothing when closed.
  void Close();
  [[nodiscard]] bool IsOpen() const;
  // Path of the open store; empty when closed.
  [[nodiscard]] std::string Path() const;

  // Getters return `fallback` when the store is closed, the key is absent, or it holds another kind.
  [[nodiscard]] int GetInt(std::string_view key, int fallback = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.f) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  [[nodiscard]] bool Contains(std::string_view key) const;

  // Writers commit before returning, or keep the value in memory when the file does not take it
  // (see "Failed writes"); both return true. They return false and log one error when the store
  // is closed (nothing changes) or the value is refused: SetFloat refuses NaN, and a batch that
  // is being rolled back refuses every further write.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool Remove(std::string_view key);
  bool RemoveAll();

  // Moves committed writes from the WAL into the main file and syncs it (wal_checkpoint(TRUNCATE)).
  // Returns false when closed or when the checkpoint fails (logged).
  bool Checkpoint();

  // $XDG_DATA_HOME/brightfold/prefs.sqlite3, else ~/.local/share/brightfold/prefs.sqlite3.
  [[nodiscard]] static std::string DefaultPath();

  // Whether a batch is open on this store.
  [[nodiscard]] bool InBatch() const;

  // Values kept in memory because their write failed (0 when closed).
  [[nodiscard]] std::size_t UnsavedCount() const;
  // Writes that failed at the file since the last one that reached it (0 when closed).
  [[nodiscard]] std::uint64_t FailedWritesInARow() const;

  // One process-wide listener called with the store's path after every change that reached the
  // file: an open (which may have created the file or moved a damaged one aside), a committed
  // write outside a batch, an outermost batch's commit, a checkpoint. Where files persist only
  // when flushed (the browser's), the platform flushes from it. It runs inside the store's call
  // and must not use the store. An empty function removes it.
  static void SetChangeListener(std::function<void(const std::string& path)> listener);

 private:
  friend class PrefsBatch;
  struct Impl;
  void CloseLocked(bool logErrors);
  // Opens a batch (or joins the open one); returns the session it belongs to, 0 when closed.
  std::uint64_t BeginBatch();
  // Ends one batch level of `session`; the outermost commits when every level asked to and no
  // write failed, else rolls back. Returns whether the writes are (or, for an inner level, can
  // still be) committed.
  bool EndBatch(std::uint64_t session, bool commit);

  mutable std::mutex mutex_;
  std::unique_ptr<Impl> impl_;
};

// One batch level on a store (see "Batches" above). Not copyable; lives on the stack.
class PrefsBatch {
 public:
  explicit PrefsBatch(PrefsStore& store);
  ~PrefsBatch();  // rolls back unless Commit() was called
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;

  // Ends this level. The outermost level commits; returns false (and logs why) when the batch was
  // rolled back instead, true when its writes were stored or kept in memory after a failed write. Calling it twice does nothing more and returns false.
  bool Commit();

 private:
  PrefsStore& store_;
  std::uint64_t session_ = 0;
  bool ended_ = false;
};

// The process-wide store used by game code. Forwards to one PrefsStore; while none is open the
// getters return their defaults and every write logs one error.
class Prefs {
 public:
  static void Open();  // at PrefsStore::DefaultPath()
  static void Open(const std::string& path);
  static void Close();
  [[nodiscard]] static bool IsOpen();
  [[nodiscard]] static std::string Path();
  // Writes refused or failed since the process started, on any store.
  [[nodiscard]] static std::uint64_t FailedWriteCount();
  // The open store's streak of failed writes and its values kept in memory (see "Failed writes").
  [[nodiscard]] static std::uint64_t FailedWritesInARow();
  [[nodiscard]] static std::size_t UnsavedCount();

  [[nodiscard]] static int GetInt(std::string_view key, int fallback = 0);
  // Writers return whether the value was stored (a failure is logged by the store).
  static bool SetInt(std::string_view key, int value);
  [[nodiscard]] static float GetFloat(std::string_view key, float fallback = 0.f);
  static bool SetFloat(std::string_view key, float value);
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view fallback = {});
  static bool SetString(std::string_view key, std::string_view value);
  [[nodiscard]] static bool Contains(std::string_view key);
  static void Remove(std::string_view key);
  static void RemoveAll();

  // Both checkpoint the WAL to disk; Checkpoint() is what pause, focus loss and quit call.
  static void Save();
  static void Checkpoint();

  [[nodiscard]] static PrefsStore& Store();

  // A batch on the process-wide store.
  class Batch : public PrefsBatch {
   public:
    Batch() : PrefsBatch(Store()) {}
  };
};

}  // namespace engine
