/*
 * Puts a layer between SQLite and the default VFS. SQLite calls the functions here, which pass the
 * work to the real VFS and its file, except that writes, truncations, syncs and deletions first
 * ask Refused and return its code while a fault is set. Open builds the pair of files that the
 * other file functions unwrap through Real. The fault, the failure count and both VFS pointers are
 * global because SQLite calls plain C functions, so one FaultyDiskVfs is meant to be alive at a
 * time.
 */
#include "faulty_disk_vfs.h"

#include <atomic>
#include <cstring>

namespace apogee::test {
namespace {

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
// Atomic, so Fail can change the fault while another thread is inside one of the callbacks.
std::atomic<int> g_fault{SQLITE_OK};
std::atomic<int> g_failures{0};

// base must stay the first member: SQLite knows only a sqlite3_file pointer, and Real casts it
// back to File.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the system VFS's file, allocated right after this struct
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// SQLITE_OK is 0, so callers can test the result as a condition and return it unchanged. Only
// calls that are really refused are counted.
int Refused() {
    const int fault = g_fault.load();
    if (fault != SQLITE_OK) ++g_failures;
    return fault;
}

int Close(sqlite3_file* f) {
    const int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    return rc;
}
// Reads pass through during a fault, since a full or read-only disk can still be read.
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (const int fault = Refused()) return fault;
    return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (const int fault = Refused()) return fault;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (const int fault = Refused()) return fault;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }

// Version 2: no memory-mapped reads, so every page goes through Read.
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose on a file whose pMethods is set, even if opening failed. Null here tells
    // it there is nothing to close when the function returns early.
    file->base.pMethods = nullptr;
    // A full or read-only disk cannot make a new file either (the WAL log, a journal).
    int exists = 0;
    // Files that already exist still open during a fault, and only their later writes fail. A null
    // name, which SQLite uses for temporary files, skips the check because there is no path to
    // look up.
    if (g_fault.load() != SQLITE_OK && (flags & SQLITE_OPEN_CREATE) && name &&
        g_real->xAccess(g_real, name, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK && !exists) {
        ++g_failures;
        return SQLITE_CANTOPEN;
    }
    // The real file lives in the bytes after File, which the constructor reserves through
    // szOsFile.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    std::memset(file->real, 0, static_cast<size_t>(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // Follows the real file, not rc: if a failed open still left methods behind, SQLite must call
    // Close so that the real file is released.
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    if (const int fault = Refused()) return fault;
    return g_real->xDelete(g_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}

}  // namespace

FaultyDiskVfs::FaultyDiskVfs() {
    // Has to run before the registration below, which makes g_vfs the default; looked up later,
    // the real VFS would be g_vfs itself and calls would never leave it.
    g_real = sqlite3_vfs_find(nullptr);
    // Copying the whole struct keeps the callbacks not replaced below, such as those for time and
    // randomness.
    g_vfs = *g_real;
    g_vfs.zName = "faulty-disk";
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.pNext = nullptr;
    // The globals outlive the object, so each new one clears the fault and count left by the one
    // before.
    g_fault = SQLITE_OK;
    g_failures = 0;
    // The 1 makes it the default, so code that opens a database without naming a VFS goes through
    // it. Connections opened earlier keep the VFS they started with.
    sqlite3_vfs_register(&g_vfs, 1);
}

FaultyDiskVfs::~FaultyDiskVfs() {
    g_fault = SQLITE_OK;
    sqlite3_vfs_unregister(&g_vfs);
}

void FaultyDiskVfs::Fail(int code) { g_fault = code; }
int FaultyDiskVfs::Failures() const { return g_failures.load(); }

}  // namespace apogee::test
