#pragma once
// FaultyDiskVfs: an SQLite VFS over the system's own that fails every write, truncation and sync
// with a chosen result code while a fault is set (SQLITE_FULL for a full disk, SQLITE_READONLY
// for one remounted read-only) and refuses to create files, as a real disk does, so tests can
// fill the disk at any moment.
// Installed as the default VFS for the life of the object.

#include <sqlite3.h>

namespace apogee::test {

class FaultyDiskVfs {
public:
    FaultyDiskVfs();
    ~FaultyDiskVfs();
    FaultyDiskVfs(const FaultyDiskVfs&) = delete;
    FaultyDiskVfs& operator=(const FaultyDiskVfs&) = delete;

    // SQLITE_OK clears the fault.
    void Fail(int code);
    int Failures() const;  // writes refused so far
};

}  // namespace apogee::test
