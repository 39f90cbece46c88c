/*
 * Builds a SQLite VFS whose files each wrap a file of the default VFS and forward the calls to it.
 * Calls on an open file find their target through Real(), calls on the VFS itself through
 * RealVfs(). Open ties the two files together and picks the method table that SQLite then uses for
 * that file. One process-wide flag, tested in Write, Truncate and FileControl, decides whether
 * these refuse. FaultVfsName has to run before a database can be opened through the layer, because
 * it fills in and registers the VFS.
 */
#include "platform/store/DiskFaults.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace platform::store {

namespace {

// Relaxed order is enough: no other data is published through the flag. It is read at each call,
// so files already open follow a change too.
std::atomic<bool> diskFull{false};

// The layer's file: its own header, the default VFS's file right behind it.
struct FaultFile {
  // Must stay the first member: SQLite passes around a sqlite3_file*, and Real() casts it back to
  // FaultFile.
  sqlite3_file base;
  // Points into the same block of memory, which SQLite allocates and frees, so Close has nothing
  // to release here.
  sqlite3_file* real;
};

// The real VFS must be handed its own pointer, not the layer's, since it may keep its state in
// pAppData as well.
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }
sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // Refused before the real file is touched, so no partial page is left behind. Overwriting
  // existing bytes is refused as well, not just appending.
  if (diskFull.load(std::memory_order_relaxed)) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  sqlite3_int64 now = 0;
  // Only growth is refused: with a file of 8192 bytes, a size of 4096 or 8192 passes and 12288
  // gives SQLITE_FULL. If the size can't be read, the real truncate decides the result.
  if (diskFull.load(std::memory_order_relaxed) && Real(f)->pMethods->xFileSize(Real(f), &now) == SQLITE_OK &&
      size > now)
    return SQLITE_FULL;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
  // Preallocation ("chunk size" growth) is a growth of the file too.
  if (op == SQLITE_FCNTL_SIZE_HINT && diskFull.load(std::memory_order_relaxed)) return SQLITE_FULL;
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// Version 1 has no shared memory, version 2 no memory mapping: the layer
// offers what the file below it offers.
sqlite3_io_methods MethodsOfVersion(int version) {
  // Zeroed first, so the slots above the given version stay null; version 2 gets the Shm methods
  // but no xFetch.
  sqlite3_io_methods m{};
  m.iVersion = version;
  m.xClose = Close;
  m.xRead = Read;
  m.xWrite = Write;
  m.xTruncate = Truncate;
  m.xSync = Sync;
  m.xFileSize = FileSize;
  m.xLock = Lock;
  m.xUnlock = Unlock;
  m.xCheckReservedLock = CheckReservedLock;
  m.xFileControl = FileControl;
  m.xSectorSize = SectorSize;
  m.xDeviceCharacteristics = DeviceCharacteristics;
  if (version >= 2) {
    m.xShmMap = ShmMap;
    m.xShmLock = ShmLock;
    m.xShmBarrier = ShmBarrier;
    m.xShmUnmap = ShmUnmap;
  }
  if (version >= 3) {
    m.xFetch = Fetch;
    m.xUnfetch = Unfetch;
  }
  return m;
}
// Indexed by version minus 1. Static, because every open file keeps a pointer to its table.
const sqlite3_io_methods methods[3] = {MethodsOfVersion(1), MethodsOfVersion(2), MethodsOfVersion(3)};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* own = reinterpret_cast<FaultFile*>(file);
  own->real = reinterpret_cast<sqlite3_file*>(own + 1);
  // Cleared so that the test below reads a defined value even if xOpen fails before setting it.
  own->real->pMethods = nullptr;
  const int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, own->real, flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so the layer's pointer
  // must be null exactly when the real one is.
  if (own->real->pMethods) {
    const int version = own->real->pMethods->iVersion;
    // Clamps to the known tables: version 0 uses methods[0], version 3 or later methods[2].
    own->base.pMethods = &methods[(version < 1 ? 1 : version > 3 ? 3 : version) - 1];
  } else {
    own->base.pMethods = nullptr;
  }
  return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { RealVfs(vfs)->xDlError(RealVfs(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return RealVfs(vfs)->xDlSym(RealVfs(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { RealVfs(vfs)->xDlClose(RealVfs(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int micros) { return RealVfs(vfs)->xSleep(RealVfs(vfs), micros); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  return RealVfs(vfs)->xGetLastError ? RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}

constexpr const char* Name = "skorrin-store";
// Static, since SQLite keeps the pointer after registration.
sqlite3_vfs layer{};

}  // namespace

// Registration is tried once per process, and concurrent first callers wait for it. Null means the
// layer isn't registered; sqlite3_open_v2 takes a null name as the default VFS.
const char* FaultVfsName() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real) return;
    // Version 2 adds only xCurrentTimeInt64, so it is claimed only if the real VFS has that
    // method. A real version 3 is still offered as 2, as the layer has no system-call methods.
    layer.iVersion = real->iVersion >= 2 && real->xCurrentTimeInt64 ? 2 : 1;
    // SQLite allocates this many bytes per file, and Open puts the real file behind the header: 16
    // bytes of header and a real size of 120 make 136.
    layer.szOsFile = static_cast<int>(sizeof(FaultFile)) + real->szOsFile;
    layer.mxPathname = real->mxPathname;
    layer.zName = Name;
    layer.pAppData = real;
    layer.xOpen = Open;
    layer.xDelete = Delete;
    layer.xAccess = Access;
    layer.xFullPathname = FullPathname;
    layer.xDlOpen = DlOpen;
    layer.xDlError = DlError;
    layer.xDlSym = DlSym;
    layer.xDlClose = DlClose;
    layer.xRandomness = Randomness;
    layer.xSleep = Sleep;
    layer.xCurrentTime = CurrentTime;
    layer.xGetLastError = GetLastError;
    if (layer.iVersion >= 2) layer.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 0 keeps the layer from becoming the default, so connections that don't name it bypass
    // it.
    sqlite3_vfs_register(&layer, 0);
  });
  return sqlite3_vfs_find(Name) ? Name : nullptr;
}

void SetDiskFull(bool full) { diskFull.store(full, std::memory_order_relaxed); }

}  // namespace platform::store
