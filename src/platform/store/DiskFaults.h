#pragma once
// The store's SQLite files go through a thin layer over the system's default
// VFS. It passes everything through, except that while a full disk is being
// simulated every write and every growth of a file fails with SQLITE_FULL,
// exactly where a real full disk would stop SQLite.

namespace platform::store {

/// The name to open the store's database with (registered on first use).
const char* FaultVfsName();

/// Writes fail with SQLITE_FULL while `full` is set (every connection through
/// the layer, from the next write on).
void SetDiskFull(bool full);

}  // namespace platform::store
