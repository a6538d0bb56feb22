#pragma once
// A slow disk under the store: a SQLite VFS that wraps the default one and sleeps before each
// call that would touch a slow device. It becomes the default VFS, so every connection the store
// opens afterwards goes through it without the store knowing. It counts the calls of each thread,
// so a test can tell which thread paid for which flush.
//
// What a throttled disk costs, and so what is delayed:
//   xSync (and a delete that syncs the folder): the call waits for the device; by far the
//     largest cost, tens of milliseconds on a busy SD card or a throttled volume.
//   xWrite and xRead: a copy into or out of the page cache, normally microseconds; under
//     write-back throttling a writer can be held a little, so a small delay per call.
//   Locks (file locks, shared-memory locks) and shared-memory maps stay in the kernel and never
//     wait for the device, so they are passed through untouched.
// The store files are tiny and the page cache holds them, which is why reads get a small delay
// too rather than a device's seek time.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace bg::test {

struct DiskDelays {
  std::chrono::microseconds sync{0};
  std::chrono::microseconds write{0};
  std::chrono::microseconds read{0};
};

struct DiskCalls {
  long syncs = 0;
  long writes = 0;
  long reads = 0;
  std::chrono::microseconds time{0};  // spent inside the calls, injected delay included
};

class SlowDisk {
 public:
  // Registers the wrapper as the default VFS (once per process) and returns it.
  static SlowDisk& install() {
    static SlowDisk disk;
    return disk;
  }

  void setDelays(const DiskDelays& d) {
    sync_ = d.sync.count();
    write_ = d.write.count();
    read_ = d.read.count();
  }
  // The calls the current thread made so far.
  static DiskCalls callsOfThisThread() { return mine(); }
  // Syncs made by any thread so far.
  long syncsEverywhere() const { return allSyncs_; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // lives right behind this struct, in the memory SQLite gave us
  };
  enum class Kind { Sync, Write, Read, Other };

  SlowDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "bg-slow-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.pAppData = this;
    vfs_.xOpen = &SlowDisk::open;
    vfs_.xDelete = &SlowDisk::remove;
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) std::abort();
  }

  static SlowDisk& self() { return install(); }
  static DiskCalls& mine() {
    thread_local DiskCalls calls;
    return calls;
  }
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  // Sleeps the delay of this kind of call, runs it and books it to the calling thread.
  template <class Call>
  static int timed(Kind kind, Call call) {
    const auto start = std::chrono::steady_clock::now();
    SlowDisk& d = self();
    long long delay = kind == Kind::Sync ? d.sync_.load() : kind == Kind::Write ? d.write_.load()
                      : kind == Kind::Read ? d.read_.load() : 0;
    if (delay > 0) std::this_thread::sleep_for(std::chrono::microseconds(delay));
    const int rc = call();
    DiskCalls& c = mine();
    if (kind == Kind::Sync) {
      ++c.syncs;
      ++d.allSyncs_;
    }
    if (kind == Kind::Write) ++c.writes;
    if (kind == Kind::Read) ++c.reads;
    c.time += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    return rc;
  }

  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    SlowDisk& d = *static_cast<SlowDisk*>(vfs->pAppData);
    File* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = d.real_->xOpen(d.real_, name, f->real, flags, outFlags);
    // SQLite calls xClose only when pMethods is set; a failed open leaves it null.
    f->base.pMethods = f->real->pMethods != nullptr ? &kMethods : nullptr;
    return rc;
  }
  static int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
    SlowDisk& d = *static_cast<SlowDisk*>(vfs->pAppData);
    return timed(syncDir ? Kind::Sync : Kind::Other, [&] { return d.real_->xDelete(d.real_, name, syncDir); });
  }

  static int close(sqlite3_file* f) {
    const int rc = real(f)->pMethods->xClose(real(f));
    f->pMethods = nullptr;
    return rc;
  }
  static int read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return timed(Kind::Read, [&] { return real(f)->pMethods->xRead(real(f), buf, n, at); });
  }
  static int write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    return timed(Kind::Write, [&] { return real(f)->pMethods->xWrite(real(f), buf, n, at); });
  }
  static int truncate(sqlite3_file* f, sqlite3_int64 size) {
    return timed(Kind::Write, [&] { return real(f)->pMethods->xTruncate(real(f), size); });
  }
  static int sync(sqlite3_file* f, int flags) {
    return timed(Kind::Sync, [&] { return real(f)->pMethods->xSync(real(f), flags); });
  }
  static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
  static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
  static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
  static int checkReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
  static int fileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
  static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
  static int deviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
  static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
  }
  static int shmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
  static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
  static int shmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
  // Memory-mapped reads would bypass xRead; answering "no map" keeps every read on xRead.
  static int fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
  }
  static int unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

  static constexpr sqlite3_io_methods kMethods{
      3,        &close,      &read,       &write,        &truncate, &sync,  &fileSize, &lock,  &unlock,
      &checkReservedLock, &fileControl, &sectorSize, &deviceCharacteristics, &shmMap, &shmLock, &shmBarrier,
      &shmUnmap, &fetch,  &unfetch};

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  std::atomic<long long> sync_{0}, write_{0}, read_{0};
  std::atomic<long> allSyncs_{0};
};

}  // namespace bg::test
