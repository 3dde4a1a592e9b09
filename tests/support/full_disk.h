/*
 * Puts a copy of SQLite's default VFS in front of it as the new default, so that a test can switch
 * write failures on and off under an open store. Open places a small header before the real file
 * and gives SQLite a method table whose entries forward to that real file. Write and Truncate
 * first look at one flag shared by all files of the wrapper. Open files point back to the FullDisk
 * and its method table, so it has to outlive every store opened through it.
 */
#pragma once
// FullDisk: while one lives, every SQLite file opened afterwards goes through a wrapper of the
// default file system that can be told to refuse writes the way a full disk does (SQLITE_FULL
// from every write and size change). Stores opened before it was made are not affected.
//
//   test_support::FullDisk disk;   // before the store opens
//   disk.Fill();                   // writes fail from here on
//   disk.Free();                   // and succeed again
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace test_support {

class FullDisk {
 public:
  FullDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    // Copying keeps the default's other entries, such as deleting files and resolving paths; only
    // those set below differ.
    std::memcpy(&vfs_, real_, sizeof vfs_);
    // SQLite allocates this many bytes for each file it opens. With 8-byte pointers File takes 16,
    // so a real file of 120 bytes would need 136.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "brightfold-full-disk";
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    // The 1 makes it the default, which connections that name no VFS use.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDisk() {
    sqlite3_vfs_unregister(&vfs_);
    // After the default is unregistered SQLite may pick any other VFS, so the earlier one is made
    // the default again explicitly.
    sqlite3_vfs_register(real_, 1);
  }
  // SQLite and the open files hold addresses inside this object, which a copy would not share.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // The flag is read on each write, so files already open through the wrapper are refused from the
  // next one.
  void Fill() { full_ = true; }
  void Free() { full_ = false; }
  [[nodiscard]] bool IsFull() const { return full_; }

 private:
  // Our file header, followed in the same allocation by the real file's.
  struct File {
    // Must stay first: SQLite passes a sqlite3_file pointer, and Of casts it straight to File.
    sqlite3_file base;
    FullDisk* disk;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<FullDisk*>(vfs->pAppData);
    File* ours = Of(file);
    ours->disk = self;
    // SQLite calls xClose after a failed open only when pMethods is set, so it stays null until
    // the real file is open.
    ours->base.pMethods = nullptr;
    // The real VFS is handed its own pointer, since pAppData in the copy now holds the FullDisk.
    const int rc = self->real_->xOpen(self->real_, name, ours->Real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    // One method table per wrapper, copied from the real file's, with the writes wrapped.
    if (!self->methodsReady_) {
      // The copy also carries iVersion, which tells SQLite whether the shared memory and fetch
      // methods may be called.
      std::memcpy(&self->methods_, ours->Real()->pMethods, sizeof self->methods_);
      self->methods_.xClose = &Close;
      self->methods_.xRead = &Read;
      self->methods_.xWrite = &Write;
      self->methods_.xTruncate = &Truncate;
      self->methods_.xSync = &Sync;
      self->methods_.xFileSize = &FileSize;
      self->methods_.xLock = &Lock;
      self->methods_.xUnlock = &Unlock;
      self->methods_.xCheckReservedLock = &CheckReservedLock;
      self->methods_.xFileControl = &FileControl;
      self->methods_.xSectorSize = &SectorSize;
      self->methods_.xDeviceCharacteristics = &DeviceCharacteristics;
      self->methods_.xShmMap = &ShmMap;
      self->methods_.xShmLock = &ShmLock;
      self->methods_.xShmBarrier = &ShmBarrier;
      self->methods_.xShmUnmap = &ShmUnmap;
      self->methods_.xFetch = &Fetch;
      self->methods_.xUnfetch = &Unfetch;
      self->methodsReady_ = true;
    }
    ours->base.pMethods = &self->methods_;
    return SQLITE_OK;
  }

  // The real methods expect their own file object, so every forwarder passes R(f) and not f.
  static sqlite3_file* R(sqlite3_file* f) { return Of(f)->Real(); }
  static int Close(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
  static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); }
  static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // Refused before the real file is touched, so no part of the data is written.
    if (Of(f)->disk->full_) return SQLITE_FULL;
    return R(f)->pMethods->xWrite(R(f), b, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    // Shrinking is refused as well as growing.
    if (Of(f)->disk->full_) return SQLITE_FULL;
    return R(f)->pMethods->xTruncate(R(f), size);
  }
  static int Sync(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* s) { return R(f)->pMethods->xFileSize(R(f), s); }
  static int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
  static int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
  static int CheckReservedLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
  static int FileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
  static int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return R(f)->pMethods->xShmMap(R(f), region, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
  static int ShmUnmap(sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); }
  // The memory handed out belongs to the real file, so Unfetch returns it there.
  static int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return R(f)->pMethods->xFetch(R(f), o, n, out); }
  static int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  bool methodsReady_ = false;
  // Atomic, so a test can call Fill or Free while a store writes on another thread.
  std::atomic<bool> full_{false};
};

}  // namespace test_support
