/*
 * Puts a copy of SQLite's default VFS in front of the real one and makes it the default, so a
 * connection opened without naming a VFS goes through it. Each open file is a small header
 * followed in the same block by the real file's own structure. The method table hands reads, locks
 * and syncs to that real file, while writes, truncation and shared-memory mapping return errors
 * without reaching it. The destructor makes the real VFS the default again, so connections opened
 * in between must be closed first.
 */
#pragma once
// SQLite's default file system with every write failing as on a full disk,
// for as long as the object lives.
#include <sqlite3.h>

namespace engine::test {

// File writes answer SQLITE_FULL, and growing the log's shared-memory index
// (what the first read of a database in log mode does) a disk I/O error.
class FullDisk {
public:
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "full-disk";
        // SQLite allocates this many bytes per file, so one block has room for File and, right
        // behind it, whatever the real VFS needs.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::Open;
        sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
    }
    ~FullDisk() {
        // SQLite keeps the pointer to vfs_ rather than a copy, so it has to be unlinked before the
        // member goes away.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* self = static_cast<FullDisk*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // SQLite calls xClose whenever pMethods is set, even after a failed open, so it stays null
        // until the real open has succeeded.
        file->base.pMethods = nullptr;
        // The real VFS is passed its own structure because the copy's pAppData now points to this
        // object.
        int rc = self->real_->xOpen(self->real_, name, file->real, flags, outFlags);
        if (rc == SQLITE_OK) file->base.pMethods = &Methods();
        return rc;
    }
    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
            [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
                return Real(f)->pMethods->xRead(Real(f), p, n, o);
            },
            [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; },
            [](sqlite3_file*, sqlite3_int64) { return SQLITE_FULL; },
            [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
            [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
            [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            [](sqlite3_file*, int, int, int, void volatile**) { return SQLITE_IOERR_SHMSIZE; },
            [](sqlite3_file* f, int o, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), o, n, flags);
            },
            [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
            [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); },
            nullptr,
            nullptr,
        };
        return methods;
    }
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace engine::test
