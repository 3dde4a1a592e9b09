#pragma once
// The page's persistent files. The folder kPersistentDir lives on IndexedDB: the page's start-up
// script (persist.pre.js, beside this file) mounts it and reads it back before main() runs, and
// FlushStorage() writes every file changed since the last flush in one IndexedDB transaction, so
// what is stored is always the folder as it was at some flush, never a mix. Flushes requested
// while one runs are folded into one more that starts when it ends, so each request is covered by
// a flush that began after it.
namespace engine::web {

inline constexpr const char* kPersistentDir = "/persist";

// Starts a flush of kPersistentDir (asynchronous; failures are logged to the console).
void FlushStorage();
// Makes every change of a preference store reach IndexedDB: a flush after each open, committed
// write, batch commit and checkpoint.
void FlushStorageAfterEachPrefsChange();

}  // namespace engine::web
