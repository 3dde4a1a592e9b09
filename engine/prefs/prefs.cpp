#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
constexpr int kApplicationId = 0x42465052;  // "BFPR"
constexpr const char* kLogContext = "Prefs";

// `value` has no declared type on purpose: a column without one keeps every value exactly as
// bound (a string "12" stays text), while ANY or NUMERIC would convert it.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
    "  value NOT NULL);"
    "PRAGMA application_id = 1111904338;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1111904338);
static_assert(kSchemaVersion == 1);

constexpr const char* kGetSql = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kHasSql = "SELECT 1 FROM prefs WHERE key = ?1";
// Before a value of another kind replaces the stored one, the stored one is kept under
// "<key>.unreadable", unless a value is kept there already (the first damaged value is the one kept).
// "Another kind" is either column: a row marked 'int' whose value is text or a blob is kept too.
constexpr const char* kKeepSql =
    "INSERT OR IGNORE INTO prefs(key, kind, value) SELECT ?2, kind, value FROM prefs "
    "WHERE key = ?1 AND (kind <> ?3 OR typeof(value) <> ?4)";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Returns a cached statement to its unused state when a call is done with it.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
  ~StmtUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

class LockFile {
 public:
  LockFile() = default;
  explicit LockFile(int fd) : fd_(fd) {}
  ~LockFile() { Release(); }
  LockFile(LockFile&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  LockFile& operator=(LockFile&& o) noexcept {
    if (this != &o) {
      Release();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  void Release() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor drops the flock
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A value as a write gives it (a removal included), owned: what memory keeps of a write.
struct Value {
  enum Kind : char { Int, Float, String, Removed };
  Kind kind = Removed;
  std::int64_t i = 0;
  double f = 0;
  std::string s;
};

// The same without owning its text: what a setter passes down, so a write allocates nothing.
struct ValueView {
  Value::Kind kind = Value::Removed;
  std::int64_t i = 0;
  double f = 0;
  std::string_view s;
  void CopyTo(Value& out) const {
    out.kind = kind;
    out.i = i;
    out.f = f;
    out.s.assign(s);
  }
};

constexpr std::chrono::seconds kFailureReminder{30};

struct State {
  std::string path;
  LockFile lock;  // declared before the database so it is released after the database closes
  DbHandle db;
  Stmt get, set, has, del, delAll, keep;
  std::set<std::string, std::less<>> warnedKeys;  // keys read as another kind, warned about once
  std::uint64_t session = 0;  // which opening of the store this is; batches belong to one
  int batchDepth = 0;         // open batch levels
  // A value was refused (NaN) or a level ended without Commit: the batch rolls back, memory too.
  bool batchRefused = false;
  // A write of the batch (or its commit) failed at the file: it rolls back there, and its writes
  // are kept in memory with the other unsaved values.
  bool batchDiskFailed = false;
  // Every write of the open batch, in order (the first batchWriteCount entries; the rest are
  // buffers kept for reuse, so a batch allocates nothing once warm).
  std::vector<std::pair<std::string, Value>> batchWrites;
  std::size_t batchWriteCount = 0;
  // Values whose write could not reach the file (a full disk, a file that turned read-only): the
  // newest value of each key. Reads answer from here first; every later write, checkpoint and the
  // close first try to store them, all in one transaction.
  std::map<std::string, Value, std::less<>> unsaved;
  // Writes that failed at the file since the last one that reached it; the first of a streak is
  // logged in full, then at most one reminder per kFailureReminder.
  std::uint64_t failuresInARow = 0;
  std::chrono::steady_clock::time_point lastFailureReport{};
  std::string keptKeyBuffer;  // "<key>.unreadable" of the write in progress
  bool quiet = false;  // closing at exit, when the log may be gone already: nothing is logged
};

std::uint64_t NextSession() {
  static std::uint64_t next = 0;
  return ++next;
}

// A path in a message, in full.
std::string Quote(std::string_view s) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "\"" + std::string(s).
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// A key in a message, cut so that a huge key cannot flood the log.
std::string QuoteKey(std::string_view key) {
  constexpr size_t kMax = 80;
  std::string out = "\"";
  out.append(key.substr(0, kMax));
  if (key.size() > kMax) out += "...";
  out += '"';
  return out;
}

// SQLite's integrity report spans lines; the log entry must stay one line of readable length.
std::string OneLine(std::string_view text) {
  constexpr size_t kMax = 200;
  std::string out;
  for (char c : text.substr(0, kMax)) {
    if (c == '\n' || c == '\r') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (text.size() > kMax) out += "...";
  return out;
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

LockFile AcquireLock(const std::string& path, std::chrono::milliseconds wait) {
  const std::string lockPath = path + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw PrefsError("cannot create lock file " + Quote(lockPath) + " for preference store " + Quote(path) + ": " +
                     std::strerror(errno));
  }
  LockFile lock(fd);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      throw PrefsError("cannot lock preference store " + Quote(path) + ": " + std::strerror(err));
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      throw PrefsError("preference store " + Quote(path) +
                       " is in use by another Brightfold process (its lock file " + Quote(lockPath) +
                       " stayed locked); close the other process and try again");
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50),
                                                                              deadline - now));
  }
}

DbHandle OpenDb(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) {
    throw PrefsError("cannot open preference store " + Quote(path) + ": " +
                     (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  sqlite3_busy_timeout(raw, 2000);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // The flock already makes this process the only user, so SQLite may keep its file locks for the
  // whole session. Set before the first read, this also keeps the WAL index in memory instead of
  // a -shm file: a write then costs two pwrite calls instead of a dozen lock calls around them.
  if (sqlite3_exec(raw, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw PrefsError("cannot open preference store " + Quote(path) + ": " + sqlite3_errmsg(raw));
  }
  return db;
}

// Result of looking at a file before using it.
struct Inspection {
  enum Kind { Empty, Valid, Unreadable } kind;
  std::string reason;  // for Unreadable
};

bool IsContentError(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a query that yields one text value. Returns the step's result code.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(raw);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
  }
  return rc;
}

// Looks at the file without changing it: an empty database, one of our stores, or anything else.
// Errors that say nothing about the content (I/O, permissions) throw.
Inspection Inspect(sqlite3* db, const std::string& path) {
  // `loadsSchema`: the first statement reads the file's schema. A plain SQLITE_ERROR there
  // ("unsupported file format", a schema that does not parse) comes from the content, since the
  // statement itself is always valid; later statements keep treating it as a failure to read.
  // These small queries run out of memory, or hit SQLite's size limits, only when damaged sizes
  // in the file ask for huge buffers, so those count as content too.
  auto query = [&](const char* sql, std::string& out, bool loadsSchema = false) -> std::optional<Inspection> {
    const int rc = QueryText(db, sql, out);
    if (rc == SQLITE_ROW) return std::nullopt;
    const int primary = rc & 0xff;
    if (IsContentError(rc) || primary == SQLITE_NOMEM || primary == SQLITE_TOOBIG || (loadsSchema && rc == SQLITE_ERROR))
      return Inspection{Inspection::Unreadable, sqlite3_errmsg(db)};
    throw PrefsError("cannot read preference store " + Quote(path) + ": " + sqlite3_errmsg(db));
  };
  std::string check, appId, version, objects, columns;
  if (auto bad = query("PRAGMA quick_check", check, true)) return *bad;
  if (check != "ok") return {Inspection::Unreadable, "quick_check failed: " + OneLine(check)};
  // Opened for writing, SQLite still reads only a file whose header asks for a newer writer. When
  // the file itself may be written, that comes from its content; otherwise it is a permission.
  if (sqlite3_db_readonly(db, "main") == 1) {
    if (::access(path.c_str(), W_OK) != 0) {
      throw PrefsError("preference store " + Quote(path) + " cannot be written: " + std::strerror(errno));
    }
    return {Inspection::Unreadable, "its header allows reading only (a file format version this SQLite cannot write)"};
  }
  if (auto bad = query("PRAGMA application_id", appId)) return *bad;
  if (auto bad = query("PRAGMA user_version", version)) return *bad;
  if (auto bad = query("SELECT count(*) FROM sqlite_schema", objects)) return *bad;
  if (appId == "0" && version == "0" && objects == "0") return {Inspection::Empty, {}};
  if (appId != std::to_string(kApplicationId)) {
    return {Inspection::Unreadable, "not a Brightfold preference store: application_id " + appId + ", " + objects +
                                        " schema objects"};
  }
  if (version != std::to_string(kSchemaVersion)) {
    return {Inspection::Unreadable, "unsupported schema version " + version};
  }
  // Names and declared types: a typed `value` column would convert what is bound to it (an int
  // stored into a REAL column reads back as a float, and GetInt would give its default).
  if (auto bad = query("SELECT group_concat(name || CASE WHEN type = '' THEN '' ELSE ' ' || type END, ',') FROM "
                       "(SELECT name, type FROM pragma_table_info('prefs') ORDER BY cid)",
                       columns)) {
    return *bad;
  }
  if (columns != "key TEXT,kind TEXT,value") {
    return {Inspection::Unreadable, "wrong schema: table prefs has columns (" + columns + ")"};
  }
  return {Inspection::Valid, {}};
}

// Renames the file and its WAL companions to "<path>.corrupt-YYYYMMDD-HHMMSS[-N]"; returns that name.
std::string MoveAside(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = path + ".corrupt-" + stamp;
  std::string aside = base;
  for (int n = 2; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm"); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  // The WAL goes first: a stale WAL left beside a fresh file would be replayed into it.
  for (const char* suffix : {"-wal", "-shm", ""}) {
    const std::string from = path + suffix;
    if (*suffix != '\0' && !Exists(from)) continue;
    std::error_code ec;
    fs::rename(from, aside + suffix, ec);
    if (ec) {
      throw PrefsError("preference store " + Quote(path) + " is unreadable and could not be moved aside to " +
                       Quote(aside + suffix) + ": " + ec.message());
    }
  }
  return aside;
}

// Runs `sql`; SQLite's message when it fails.
std::optional<std::string> ExecFailure(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return std::nullopt;
  std::string msg = err ? err : sqlite3_errmsg(db);
  sqlite3_free(err);
  return msg;
}

void Exec(sqlite3* db, const char* sql, const std::string& path) {
  if (auto err = ExecFailure(db, sql)) throw PrefsError("cannot set up preference store " + Quote(path) + ": " + *err);
}

Stmt Prepare(sqlite3* db, const char* sql, const std::string& path) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    Stmt cleanup(raw);
    throw PrefsError("cannot prepare statement on preference store " + Quote(path) + ": " + sqlite3_errmsg(db));
  }
  return Stmt(raw);
}

// Opens, checks and configures the database of a locked store.
DbHandle OpenChecked(const std::string& path) {
  DbHandle db = OpenDb(path);
  // Until the file is known to be ours, closing must not checkpoint: that would delete or reset
  // a -wal lying beside it, which belongs to the copy that is moved aside.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Inspection found = Inspect(db.get(), path);
  if (found.kind == Inspection::Unreadable) {
    db.reset();
    const std::string aside = MoveAside(path);
    Log::Error("preference store " + Quote(path) + " is unreadable (" + found.reason + "); moved it to " +
                   Quote(aside) + " and started a fresh store",
               kLogContext);
    db = OpenDb(path);
    found = Inspect(db.get(), path);
    if (found.kind != Inspection::Empty) {
      throw PrefsError("cannot create a fresh preference store at " + Quote(path));
    }
  }
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  std::string mode;
  const int rc = QueryText(db.get(), "PRAGMA journal_mode = WAL", mode);
  if (rc != SQLITE_ROW) {
    throw PrefsError("cannot set up preference store " + Quote(path) + ": " + sqlite3_errmsg(db.get()));
  }
  if (mode != "wal") {
    Log::Warning("preference store " + Quote(path) + " cannot use WAL mode (journal mode is " + mode + ")",
                 kLogContext);
  }
  Exec(db.get(), "PRAGMA synchronous = NORMAL", path);
  if (found.kind == Inspection::Empty) Exec(db.get(), kCreateSchema, path);
  return db;
}

int BindText(sqlite3_stmt* s, int index, std::string_view text) {
  // SQLITE_STATIC: the statement is reset and unbound before the caller's buffer goes away. An
  // empty view may have no buffer, and a null pointer would bind SQL NULL instead of "".
  const char* data = text.data() ? text.data() : "";
  return sqlite3_bind_text64(s, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool KindIs(sqlite3_stmt* s, std::string_view kind) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  return text && std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, 0))) == kind;
}

// "SetInt(\"volume\")", or "RemoveAll()" for operations without a key.
std::string Call(std::string_view op, const std::string_view* key) {
  return std::string(op) + "(" + (key ? QuoteKey(*key) : std::string()) + ")";
}

// Writes refused or failed since the process started, by any store (a run reports them at its end).
std::atomic<std::uint64_t> g_failedWrites{0};

bool NotOpen(std::string_view op, const std::string_view* key) {
  ++g_failedWrites;
  Log::Error(Call(op, key) + ": no preference store is open; nothing was changed", kLogContext);
  return false;
}

std::function<void(const std::string&)>& ChangeListener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}

void NotifyChanged(const std::string& path) {
  if (ChangeListener()) ChangeListener()(path);
}

// Steps a lookup statement bound to `key`; true when it found a row. A failure is logged with
// the operation and key.
bool StepLookup(State& st, sqlite3_stmt* s, std::string_view op, std::string_view key) {
  int rc = BindText(s, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    Log::Error(Call(op, &key) + " on preference store " + Quote(st.path) + " failed: " + sqlite3_errmsg(st.db.get()),
               kLogContext);
  }
  return false;
}

// The kind column of the row a lookup stands on.
std::string StoredKind(sqlite3_stmt* s) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 0))) : std::string("unknown");
}

// One warning per key and opening: the key holds another kind than the one asked for.
void WarnOtherKind(State& st, std::string_view key, std::string_view stored, std::string_view asked,
                   std::string_view readAs) {
  if (!st.warnedKeys.emplace(key).second) return;
  Log::Warning("preference " + QuoteKey(key) + " in " + Quote(st.path) + " holds a " + std::string(stored) +
                   " value where a " + std::string(asked) + " is expected; it is read as " + std::string(readAs) +
                   ", and the stored value is kept under " + QuoteKey(std::string(key) + ".unreadable") +
                   " before it is next overwritten",
               kLogContext);
}

const char* KindName(Value::Kind kind) {
  switch (kind) {
    case Value::Int: return "int";
    case Value::Float: return "float";
    case Value::String: return "string";
    case Value::Removed: break;
  }
  return "removed";
}

// SQLite's storage class that goes with a kind.
const char* StorageClass(Value::Kind kind) {
  switch (kind) {
    case Value::Int: return "integer";
    case Value::Float: return "real";
    default: return "text";
  }
}

// Before a write of `kind`: a stored value of another kind is kept under "<key>.unreadable".
int KeepOtherKind(State& st, std::string_view key, Value::Kind kind) {
  sqlite3_stmt* s = st.keep.get();
  StmtUse use(s);
  // The key's buffer is the store's, so a write allocates nothing once warm (and one made while
  // the store closes at exit finds it alive).
  std::string& keptKey = st.keptKeyBuffer;
  keptKey.assign(key);
  keptKey += ".unreadable";
  int rc = BindText(s, 1, key);
  if (rc == SQLITE_OK) rc = BindText(s, 2, keptKey);
  if (rc == SQLITE_OK) rc = BindText(s, 3, KindName(kind));
  if (rc == SQLITE_OK) rc = BindText(s, 4, StorageClass(kind));
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Writes (or removes) one value with the cached statements: SQLITE_DONE, or SQLite's error code.
int WriteValue(State& st, std::string_view key, const ValueView& v) {
  if (v.kind == Value::Removed) {
    sqlite3_stmt* s = st.del.get();
    StmtUse use(s);
    int rc = BindText(s, 1, key);
    return rc == SQLITE_OK ? sqlite3_step(s) : rc;
  }
  int rc = KeepOtherKind(st, key, v.kind);
  sqlite3_stmt* s = st.set.get();
  StmtUse use(s);
  if (rc == SQLITE_OK) rc = BindText(s, 1, key);
  if (rc == SQLITE_OK) rc = BindText(s, 2, KindName(v.kind));
  if (rc == SQLITE_OK) {
    switch (v.kind) {
      case Value::Int: rc = sqlite3_bind_int64(s, 3, v.i); break;
      case Value::Float: rc = sqlite3_bind_double(s, 3, v.f); break;
      default: rc = BindText(s, 3, v.s); break;
    }
  }
  return rc == SQLITE_OK ? sqlite3_step(s) : rc;
}

ValueView ViewOf(const Value& v) { return {v.kind, v.i, v.f, v.s}; }

std::string ErrorText(State& st, int rc) {
  const int primary = rc & 0xff;
  std::string text = sqlite3_errcode(st.db.get()) == rc ? sqlite3_errmsg(st.db.get()) : sqlite3_errstr(rc);
  if (primary == SQLITE_READONLY) text += " (the store is read-only)";
  return text;
}

// A write that did not reach the file. The first of a streak is logged in full, later ones are
// counted and reminded of at most every kFailureReminder.
void NoteFailure(State& st, std::string_view op, const std::string_view* key, const std::string& reason) {
  ++g_failedWrites;
  const auto now = std::chrono::steady_clock::now();
  if (st.quiet) {
    ++st.failuresInARow;
  } else if (st.failuresInARow++ == 0) {
    Log::Error(Call(op, key) + " on preference store " + Quote(st.path) + " failed: " + reason +
                   "; progress is not being saved: the values stay in memory and are stored once the store takes "
                   "writes again",
               kLogContext);
    st.lastFailureReport = now;
  } else if (now - st.lastFailureReport >= kFailureReminder) {
    Log::Error("progress is still not being saved to preference store " + Quote(st.path) + ": " +
                   std::to_string(st.failuresInARow) + " writes in a row have failed (the last: " + reason + ")",
               kLogContext);
    st.lastFailureReport = now;
  }
}

// A write reached the file with nothing left unsaved: a streak of failures is over.
void NoteStored(State& st) {
  if (st.failuresInARow > 0 && st.unsaved.empty() && !st.quiet) {
    Log::Info("preference store " + Quote(st.path) + " takes writes again after " + std::to_string(st.failuresInARow) +
                  " failed; progress is being saved",
              kLogContext);
  }
  if (st.unsaved.empty()) st.failuresInARow = 0;
}

void KeepUnsaved(State& st, std::string_view key, const ValueView& v) {
  auto it = st.unsaved.find(key);
  if (it == st.unsaved.end()) it = st.unsaved.emplace(std::string(key), Value{}).first;
  v.CopyTo(it->second);
}

// Stores every unsaved value in one transaction; true when they all reached the file (nothing
// is unsaved then). Outside batches only.
bool StoreUnsaved(State& st) {
  if (st.unsaved.empty()) return true;
  sqlite3* db = st.db.get();
  std::string reason;
  if (auto err = ExecFailure(db, "BEGIN IMMEDIATE")) {
    reason = *err;
  } else {
    int rc = SQLITE_DONE;
    for (const auto& [key, value] : st.unsaved) {
      rc = WriteValue(st, key, ViewOf(value));
      if (rc != SQLITE_DONE) break;
    }
    if (rc != SQLITE_DONE) reason = ErrorText(st, rc);
    else if (auto commitErr = ExecFailure(db, "COMMIT")) reason = *commitErr;
    if (!reason.empty()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (!reason.empty()) {
    NoteFailure(st, "storing the unsaved values", nullptr, reason);
    return false;
  }
  st.unsaved.clear();
  NoteStored(st);
  NotifyChanged(st.path);
  return true;
}

// The newest value of `key` that only memory holds, or nullptr when the file has it.
const Value* FindUnsaved(const State& st, std::string_view key) {
  if (st.batchDiskFailed) {
    for (std::size_t n = st.batchWriteCount; n-- > 0;)
      if (st.batchWrites[n].first == key) return &st.batchWrites[n].second;
  }
  if (st.unsaved.empty()) return nullptr;
  auto it = st.unsaved.find(key);
  return it == st.unsaved.end() ? nullptr : &it->second;
}

void RecordBatchWrite(State& st, std::string_view key, const ValueView& v) {
  if (st.batchWriteCount == st.batchWrites.size()) st.batchWrites.emplace_back();
  auto& [k, value] = st.batchWrites[st.batchWriteCount++];
  k.assign(key);
  v.CopyTo(value);
}

// One write of a setter: to the file when it can, else kept in memory. Returns whether the value
// was taken (stored, or kept to be stored later); false only when refused inside a failed batch.
bool Write(State& st, std::string_view op, std::string_view key, const ValueView& v) {
  if (st.batchDepth > 0) {
    // SQLite ends a transaction by itself after some failures; the batch then must not go on in
    // autocommit mode, or the writes after the failure would land without the ones before it.
    if (!st.batchDiskFailed && sqlite3_get_autocommit(st.db.get())) st.batchDiskFailed = true;
    if (st.batchRefused) {
      ++g_failedWrites;
      Log::Error(Call(op, &key) + " on preference store " + Quote(st.path) +
                     ": refused, the batch it belongs to is being rolled back",
                 kLogContext);
      return false;
    }
    RecordBatchWrite(st, key, v);
    if (st.batchDiskFailed) return true;  // kept with the batch's other writes
    const int rc = WriteValue(st, key, v);
    if (rc == SQLITE_DONE) return true;
    st.batchDiskFailed = true;
    NoteFailure(st, op, &key, ErrorText(st, rc));
    return true;
  }
  if (!StoreUnsaved(st)) {
    KeepUnsaved(st, key, v);
    return true;
  }
  const int rc = WriteValue(st, key, v);
  if (rc != SQLITE_DONE) {
    NoteFailure(st, op, &key, ErrorText(st, rc));
    KeepUnsaved(st, key, v);
    return true;
  }
  NoteStored(st);
  NotifyChanged(st.path);
  return true;
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir) {
    return result->pw_dir;
  }
  return ".";
}

// A value of the int range read from a stored 64-bit integer or a float's integer part; one
// outside it is clamped to the nearest end, with a warning naming the key.
int ClampToInt(State& st, std::string_view key, double v) {
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (v >= lo && v <= hi) return static_cast<int>(v);
  const int clamped = v < lo ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  if (st.warnedKeys.emplace(std::string(key) + "#range").second) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", v);
    Log::Warning("preference " + QuoteKey(key) + " in " + Quote(st.path) + " holds " + text +
                     ", outside the range of an int; it is read as " + std::to_string(clamped),
                 kLogContext);
  }
  return clamped;
}

}  // namespace

struct PrefsStore::Impl : State {};

PrefsStore::PrefsStore() = default;
PrefsStore::PrefsStore(const std::string& path) { Open(path); }
PrefsStore::~PrefsStore() {
  std::lock_guard lock(mutex_);
  CloseLocked(false);  // quiet: at exit the log may already be gone
}

void PrefsStore::Open(const std::string& path, std::chrono::milliseconds lockWait) {
  std::lock_guard lock(mutex_);
  CloseLocked(true);
  if (path.empty()) throw PrefsError("preference store path is empty");

  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
      throw PrefsError("cannot create directory " + Quote(parent.string()) + " for preference store " + Quote(path) +
                       ": " + ec.message());
    }
  }

  // SQLite would open such a file for reading only and fail later with "disk I/O error".
  for (const char* suffix : {"", "-wal"}) {
    const std::string file = path + suffix;
    if (Exists(file) && ::access(file.c_str(), W_OK) != 0) {
      throw PrefsError("preference store " + Quote(path) + " is read-only (" + Quote(file) + ": " +
                       std::strerror(errno) + "); progress cannot be saved there: make it writable or use another store");
    }
  }

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->lock = AcquireLock(path, lockWait);
  impl->db = OpenChecked(path);
  sqlite3* db = impl->db.get();
  impl->get = Prepare(db, kGetSql, path);
  impl->set = Prepare(db, kSetSql, path);
  impl->has = Prepare(db, kHasSql, path);
  impl->del = Prepare(db, kDeleteSql, path);
  impl->delAll = Prepare(db, kDeleteAllSql, path);
  impl->keep = Prepare(db, kKeepSql, path);
  impl->session = NextSession();
  impl_ = std::move(impl);
  NotifyChanged(path);
}

void PrefsStore::SetChangeListener(std::function<void(const std::string& path)> listener) {
  ChangeListener() = std::move(listener);
}

void PrefsStore::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked(true);
}

void PrefsStore::CloseLocked(bool logErrors) {
  if (!impl_) return;
  if (impl_->batchDepth > 0) {
    sqlite3_exec(impl_->db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    impl_->batchDepth = 0;
    if (logErrors)
      Log::Error("preference store " + Quote(impl_->path) + " closed inside a batch; its writes were rolled back",
                 kLogContext);
  }
  impl_->quiet = !logErrors;
  if (!StoreUnsaved(*impl_) && logErrors) {
    std::string keys;
    for (const auto& [key, value] : impl_->unsaved) keys += (keys.empty() ? "" : ", ") + QuoteKey(key);
    Log::Error("preference store " + Quote(impl_->path) + " closed with " + std::to_string(impl_->unsaved.size()) +
                   " values it could not store, which are lost: " + keys,
               kLogContext);
  }
  const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK && logErrors) {
    Log::Error("checkpoint of preference store " + Quote(impl_->path) +
                   " on close failed: " + sqlite3_errmsg(impl_->db.get()),
               kLogContext);
  }
  impl_.reset();  // statements, then the database, then the lock
}

bool PrefsStore::IsOpen() const {
  std::lock_guard lock(mutex_);
  return impl_ != nullptr;
}

std::string PrefsStore::Path() const {
  std::lock_guard lock(mutex_);
  return impl_ ? impl_->path : std::string();
}

int PrefsStore::GetInt(std::string_view key, int fallback) const {
  std::lock_guard lock(mutex_);
  if (!impl_) return fallback;
  if (const Value* kept = FindUnsaved(*impl_, key)) {
    if (kept->kind == Value::Int) return static_cast<int>(kept->i);
    if (kept->kind == Value::Float && std::isfinite(kept->f)) return ClampToInt(*impl_, key, std::trunc(kept->f));
    return fallback;
  }
  StmtUse use(impl_->get.get());
  if (!StepLookup(*impl_, impl_->get.get(), "GetInt", key)) return fallback;
  sqlite3_stmt* s = impl_->get.get();
  if (KindIs(s, "float") && sqlite3_column_type(s, 1) == SQLITE_FLOAT) {
    // A whole number stored as a float reads as its integer part.
    const double v = sqlite3_column_double(s, 1);
    WarnOtherKind(*impl_, key, "float", "int", "its integer part");
    return std::isfinite(v) ? ClampToInt(*impl_, key, std::trunc(v)) : fallback;
  }
  if (!KindIs(s, "int") || sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
    WarnOtherKind(*impl_, key, StoredKind(s), "int", "the default");
    return fallback;
  }
  const sqlite3_int64 v = sqlite3_column_int64(s, 1);
  return std::in_range<int>(v) ? static_cast<int>(v) : ClampToInt(*impl_, key, static_cast<double>(v));
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
  std::lock_guard lock(mutex_);
  if (!impl_) return fallback;
  if (const Value* kept = FindUnsaved(*impl_, key))
    return kept->kind == Value::Float ? static_cast<float>(kept->f) : fallback;
  StmtUse use(impl_->get.get());
  if (!StepLookup(*impl_, impl_->get.get(), "GetFloat", key)) return fallback;
  sqlite3_stmt* s = impl_->get.get();
  if (!KindIs(s, "float") || sqlite3_column_type(s, 1) != SQLITE_FLOAT) {
    WarnOtherKind(*impl_, key, StoredKind(s), "float", "the default");
    return fallback;
  }
  return static_cast<float>(sqlite3_column_double(s, 1));  // stored from a float, so exact
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
  std::lock_guard lock(mutex_);
  if (!impl_) return std::string(fallback);
  if (const Value* kept = FindUnsaved(*impl_, key))
    return kept->kind == Value::String ? kept->s : std::string(fallback);
  StmtUse use(impl_->get.get());
  if (!StepLookup(*impl_, impl_->get.get(), "GetString", key)) return std::string(fallback);
  sqlite3_stmt* s = impl_->get.get();
  if (!KindIs(s, "string") || sqlite3_column_type(s, 1) != SQLITE_TEXT) {
    WarnOtherKind(*impl_, key, StoredKind(s), "string", "the default");
    return std::string(fallback);
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
}

bool PrefsStore::Contains(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (!impl_) return false;
  if (const Value* kept = FindUnsaved(*impl_, key)) return kept->kind != Value::Removed;
  StmtUse use(impl_->has.get());
  return StepLookup(*impl_, impl_->has.get(), "Contains", key);
}

bool PrefsStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(mutex_);
  if (!impl_) return NotOpen("SetInt", &key);
  return Write(*impl_, "SetInt", key, ValueView{Value::Int, value, 0, {}});
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(mutex_);
  if (!impl_) return NotOpen("SetFloat", &key);
  if (std::isnan(value)) {
    ++g_failedWrites;
    if (impl_->batchDepth > 0) impl_->batchRefused = true;
    Log::Error(Call("SetFloat", &key) + ": NaN cannot be stored; previous value kept" +
                   (impl_->batchDepth > 0 ? ", and the batch it belongs to will be rolled back" : ""),
               kLogContext);
    return false;
  }
  return Write(*impl_, "SetFloat", key, ValueView{Value::Float, 0, value, {}});
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  if (!impl_) return NotOpen("SetString", &key);
  return Write(*impl_, "SetString", key, ValueView{Value::String, 0, 0, value});
}

bool PrefsStore::Remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (!impl_) return NotOpen("Remove", &key);
  return Write(*impl_, "Remove", key, ValueView{});
}

bool PrefsStore::RemoveAll() {
  std::lock_guard lock(mutex_);
  if (!impl_) return NotOpen("RemoveAll", nullptr);
  State& st = *impl_;
  if (st.batchRefused) return false;
  // Everything kept in memory goes with it; what cannot reach the file is kept as removals.
  for (auto& [key, value] : st.unsaved) value = Value{};
  if (st.batchDepth > 0) {
    for (std::size_t n = 0; n < st.batchWriteCount; ++n) st.batchWrites[n].second = Value{};
    if (st.batchDiskFailed) return true;
  } else if (!StoreUnsaved(st)) {
    return true;
  }
  sqlite3_stmt* s = st.delAll.get();
  StmtUse use(s);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) {
    if (st.batchDepth == 0) {
      NoteStored(st);
      NotifyChanged(st.path);
    }
    return true;
  }
  if (st.batchDepth > 0) st.batchDiskFailed = true;
  NoteFailure(st, "RemoveAll", nullptr, ErrorText(st, rc));
  return false;
}

bool PrefsStore::Checkpoint() {
  std::lock_guard lock(mutex_);
  if (!impl_) return false;
  if (impl_->batchDepth > 0) return false;  // the batch's commit is checkpointed by the next call
  if (!StoreUnsaved(*impl_)) return false;
  const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    NotifyChanged(impl_->path);
    return true;
  }
  Log::Error("checkpoint of preference store " + Quote(impl_->path) + " failed: " + sqlite3_errmsg(impl_->db.get()),
             kLogContext);
  return false;
}

std::size_t PrefsStore::UnsavedCount() const {
  std::lock_guard lock(mutex_);
  return impl_ ? impl_->unsaved.size() : 0;
}

std::uint64_t PrefsStore::FailedWritesInARow() const {
  std::lock_guard lock(mutex_);
  return impl_ ? impl_->failuresInARow : 0;
}

std::string PrefsStore::DefaultPath() {
  fs::path base;
  // XDG asks to ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    base = fs::path(HomeDirectory()) / ".local" / "share";
  }
  return (base / "brightfold" / "prefs.sqlite3").string();
}

bool PrefsStore::InBatch() const {
  std::lock_guard lock(mutex_);
  return impl_ && impl_->batchDepth > 0;
}

std::uint64_t PrefsStore::BeginBatch() {
  std::lock_guard lock(mutex_);
  if (!impl_) {
    NotOpen("Batch", nullptr);
    return 0;
  }
  if (impl_->batchDepth == 0) {
    if (auto err = ExecFailure(impl_->db.get(), "BEGIN IMMEDIATE")) {
      Log::Error("Batch() on preference store " + Quote(impl_->path) + " could not begin: " + *err +
                     "; its writes commit one by one",
                 kLogContext);
      return 0;
    }
    impl_->batchRefused = impl_->batchDiskFailed = false;
    impl_->batchWriteCount = 0;
  }
  ++impl_->batchDepth;
  return impl_->session;
}

bool PrefsStore::EndBatch(std::uint64_t session, bool commit) {
  std::lock_guard lock(mutex_);
  if (!impl_ || session == 0 || impl_->session != session || impl_->batchDepth == 0) return false;
  State& st = *impl_;
  if (!commit) st.batchRefused = true;
  if (--st.batchDepth > 0) return !st.batchRefused;
  sqlite3* db = st.db.get();
  const auto end = [&st](bool taken) {
    st.batchRefused = st.batchDiskFailed = false;
    st.batchWriteCount = 0;
    return taken;
  };
  if (st.batchRefused) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (commit)
      Log::Error("a batch on preference store " + Quote(st.path) +
                     " was rolled back: one of its writes was refused or an inner batch ended without committing",
                 kLogContext);
    return end(false);
  }
  if (!st.batchDiskFailed) {
    if (auto err = ExecFailure(db, "COMMIT")) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      NoteFailure(st, "committing a batch", nullptr, *err);
      st.batchDiskFailed = true;
    } else {
      if (!st.unsaved.empty()) {
        for (std::size_t n = 0; n < st.batchWriteCount; ++n) {
          auto it = st.unsaved.find(st.batchWrites[n].first);
          if (it != st.unsaved.end()) st.unsaved.erase(it);
        }
      }
      NoteStored(st);
      NotifyChanged(st.path);
      end(true);
      StoreUnsaved(st);
      return true;
    }
  }
  // The file keeps none of the batch; memory keeps all of it, to be stored with the rest later.
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  for (std::size_t n = 0; n < st.batchWriteCount; ++n)
    KeepUnsaved(st, st.batchWrites[n].first, ViewOf(st.batchWrites[n].second));
  return end(true);
}

PrefsBatch::PrefsBatch(PrefsStore& store) : store_(store), session_(store.BeginBatch()) {}

PrefsBatch::~PrefsBatch() {
  if (!ended_) store_.EndBatch(session_, false);
}

bool PrefsBatch::Commit() {
  if (ended_) return false;
  ended_ = true;
  return store_.EndBatch(session_, true);
}

// ---- Prefs ----

PrefsStore& Prefs::Store() {
  static PrefsStore store;
  return store;
}

void Prefs::Open() { Store().Open(PrefsStore::DefaultPath()); }
void Prefs::Open(const std::string& path) { Store().Open(path); }
void Prefs::Close() { Store().Close(); }
bool Prefs::IsOpen() { return Store().IsOpen(); }
std::uint64_t Prefs::FailedWriteCount() { return g_failedWrites.load(); }
std::uint64_t Prefs::FailedWritesInARow() { return Store().FailedWritesInARow(); }
std::size_t Prefs::UnsavedCount() { return Store().UnsavedCount(); }
std::string Prefs::Path() { return Store().Path(); }
int Prefs::GetInt(std::string_view key, int fallback) { return Store().GetInt(key, fallback); }
bool Prefs::SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
float Prefs::GetFloat(std::string_view key, float fallback) { return Store().GetFloat(key, fallback); }
bool Prefs::SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  return Store().GetString(key, fallback);
}
bool Prefs::SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
bool Prefs::Contains(std::string_view key) { return Store().Contains(key); }
void Prefs::Remove(std::string_view key) { Store().Remove(key); }
void Prefs::RemoveAll() { Store().RemoveAll(); }
void Prefs::Save() { Store().Checkpoint(); }
void Prefs::Checkpoint() { Store().Checkpoint(); }

}  // namespace engine
