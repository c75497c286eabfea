// qorvPageWatch_C.cpp: the watching VFS and its records. Project database layer. Every
// VFS and file method is passed to SQLite's default VFS as it was; only a main database
// file's writes and truncates are noted, under the full path SQLite opened it by, in the
// record that path has (if any). The records sit behind one mutex: any thread's
// connection may write.
#include "projdb/qorvPageWatch_C.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include <sqlite3.h>
#include <sys/stat.h>

namespace
{

constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kHeaderBytes = 100;

// What happened to one file since its record started.
struct i_Record_S {
  std::map<uint64_t, uint64_t> written; // start -> end, apart and not touching
  uint64_t from = kNoLimit;             // everything from here on may differ
  bool known = false;                   // the VFS was in place when the record started
  bool seenOpen = false;                // SQLite had the file open under this name since
};

struct i_Registry_S {
  std::mutex mutex;
  std::map<std::string, i_Record_S> records;
  std::map<std::string, int> openCount; // main database handles open per path
};

// Never destroyed: connections held by objects of static lifetime still write, and close,
// while the process ends.
i_Registry_S& i_Registry()
{
  static i_Registry_S* const registry = new i_Registry_S;
  return *registry;
}

sqlite3_vfs* g_real = nullptr; // set once, before the shim is registered
std::atomic<bool> g_installed{false};
std::atomic<qorvPageWatch_C::WriteHook_T> g_writeHook{nullptr};

void i_AddRange(std::map<uint64_t, uint64_t>& ranges, uint64_t begin, uint64_t end)
{
  if (begin >= end)
    return;
  auto it = ranges.upper_bound(begin);
  if (it != ranges.begin() && std::prev(it)->second >= begin)
    --it;
  while (it != ranges.end() && it->first <= end) {
    begin = std::min(begin, it->first);
    end = std::max(end, it->second);
    it = ranges.erase(it);
  }
  ranges.emplace(begin, end);
}

// SQLite's name for the file: the default VFS's full path of it.
std::string i_FullPath(const std::string& path)
{
  if (!g_real)
    return path;
  std::string out(static_cast<size_t>(g_real->mxPathname) + 1, '\0');
  if (g_real->xFullPathname(g_real, path.c_str(), static_cast<int>(out.size()), out.data()) != SQLITE_OK)
    return path;
  out.resize(std::strlen(out.c_str()));
  return out;
}

uint64_t i_SizeOf(const std::string& path)
{
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// ---- The file: ours, with the default VFS's file after it ----

struct i_File_S {
  sqlite3_file base;
  sqlite3_file* real;
  std::string* path; // main database files only
};

sqlite3_file* i_Real(sqlite3_file* file)
{
  return reinterpret_cast<i_File_S*>(file)->real;
}

void i_Note(sqlite3_file* file, uint64_t begin, uint64_t end, bool truncate)
{
  const std::string* path = reinterpret_cast<i_File_S*>(file)->path;
  if (!path)
    return;
  i_Registry_S& reg = i_Registry();
  const std::lock_guard lock(reg.mutex);
  const auto it = reg.records.find(*path);
  if (it == reg.records.end())
    return;
  if (truncate)
    it->second.from = std::min(it->second.from, begin);
  else
    i_AddRange(it->second.written, begin, end);
}

int i_Close(sqlite3_file* file)
{
  auto* f = reinterpret_cast<i_File_S*>(file);
  const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
  if (f->path) {
    i_Registry_S& reg = i_Registry();
    const std::lock_guard lock(reg.mutex);
    if (--reg.openCount[*f->path] <= 0)
      reg.openCount.erase(*f->path);
  }
  delete f->path;
  f->path = nullptr;
  return rc;
}

int i_Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
  return i_Real(file)->pMethods->xRead(i_Real(file), data, amount, offset);
}

int i_Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
  const std::string* path = reinterpret_cast<i_File_S*>(file)->path;
  if (const qorvPageWatch_C::WriteHook_T hook = g_writeHook.load(); hook && path)
    hook(*path);
  // Noted first: a write that fails part way may still have changed the file.
  i_Note(file, static_cast<uint64_t>(offset), static_cast<uint64_t>(offset) + static_cast<uint64_t>(amount), false);
  return i_Real(file)->pMethods->xWrite(i_Real(file), data, amount, offset);
}

int i_Truncate(sqlite3_file* file, sqlite3_int64 size)
{
  i_Note(file, static_cast<uint64_t>(size), 0, true);
  return i_Real(file)->pMethods->xTruncate(i_Real(file), size);
}

int i_Sync(sqlite3_file* file, int flags)
{
  return i_Real(file)->pMethods->xSync(i_Real(file), flags);
}

int i_FileSize(sqlite3_file* file, sqlite3_int64* size)
{
  return i_Real(file)->pMethods->xFileSize(i_Real(file), size);
}

int i_Lock(sqlite3_file* file, int level)
{
  return i_Real(file)->pMethods->xLock(i_Real(file), level);
}

int i_Unlock(sqlite3_file* file, int level)
{
  return i_Real(file)->pMethods->xUnlock(i_Real(file), level);
}

int i_CheckReservedLock(sqlite3_file* file, int* out)
{
  return i_Real(file)->pMethods->xCheckReservedLock(i_Real(file), out);
}

int i_FileControl(sqlite3_file* file, int op, void* arg)
{
  return i_Real(file)->pMethods->xFileControl(i_Real(file), op, arg);
}

int i_SectorSize(sqlite3_file* file)
{
  return i_Real(file)->pMethods->xSectorSize(i_Real(file));
}

int i_DeviceCharacteristics(sqlite3_file* file)
{
  return i_Real(file)->pMethods->xDeviceCharacteristics(i_Real(file));
}

int i_ShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out)
{
  return i_Real(file)->pMethods->xShmMap(i_Real(file), page, pageSize, extend, out);
}

int i_ShmLock(sqlite3_file* file, int offset, int n, int flags)
{
  return i_Real(file)->pMethods->xShmLock(i_Real(file), offset, n, flags);
}

void i_ShmBarrier(sqlite3_file* file)
{
  i_Real(file)->pMethods->xShmBarrier(i_Real(file));
}

int i_ShmUnmap(sqlite3_file* file, int deleteFlag)
{
  return i_Real(file)->pMethods->xShmUnmap(i_Real(file), deleteFlag);
}

// Mapped pages are only read through: SQLite writes with xWrite unless built to write
// through the map, which the system library is not.
int i_Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
  return i_Real(file)->pMethods->xFetch(i_Real(file), offset, amount, out);
}

int i_Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
  return i_Real(file)->pMethods->xUnfetch(i_Real(file), offset, page);
}

// One table per method version: SQLite asks for the later methods only when the version
// says they are there, and the default file's version is the one it sees.
constexpr sqlite3_io_methods i_Methods(int version)
{
  return {version,       i_Close,   i_Read,      i_Write,      i_Truncate,    i_Sync,
          i_FileSize,    i_Lock,    i_Unlock,    i_CheckReservedLock, i_FileControl,
          i_SectorSize,  i_DeviceCharacteristics, i_ShmMap, i_ShmLock, i_ShmBarrier,
          i_ShmUnmap,    i_Fetch,   i_Unfetch};
}

const sqlite3_io_methods kMethods[] = {i_Methods(1), i_Methods(2), i_Methods(3)};

// ---- The VFS ----

void i_NoteOpen(i_File_S* f, const char* name)
{
  f->path = new std::string(name);
  i_Registry_S& reg = i_Registry();
  const std::lock_guard lock(reg.mutex);
  ++reg.openCount[*f->path];
  const auto it = reg.records.find(*f->path);
  if (it != reg.records.end())
    it->second.seenOpen = true;
}

int i_Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
  auto* f = reinterpret_cast<i_File_S*>(file);
  f->base.pMethods = nullptr;
  f->path = nullptr;
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  std::memset(f->real, 0, static_cast<size_t>(g_real->szOsFile));
  const int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK || !f->real->pMethods) {
    // Our file is not open: SQLite will not close it, so the default one is closed here.
    if (f->real->pMethods)
      f->real->pMethods->xClose(f->real);
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  if ((flags & SQLITE_OPEN_MAIN_DB) && name)
    i_NoteOpen(f, name);
  const int version = std::clamp(f->real->pMethods->iVersion, 1, 3);
  f->base.pMethods = &kMethods[version - 1];
  return SQLITE_OK;
}

int i_Delete(sqlite3_vfs*, const char* name, int syncDir)
{
  return g_real->xDelete(g_real, name, syncDir);
}

int i_Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
  return g_real->xAccess(g_real, name, flags, out);
}

int i_FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
  return g_real->xFullPathname(g_real, name, size, out);
}

void* i_DlOpen(sqlite3_vfs*, const char* name)
{
  return g_real->xDlOpen(g_real, name);
}

void i_DlError(sqlite3_vfs*, int size, char* out)
{
  g_real->xDlError(g_real, size, out);
}

void (*i_DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
  return g_real->xDlSym(g_real, handle, symbol);
}

void i_DlClose(sqlite3_vfs*, void* handle)
{
  g_real->xDlClose(g_real, handle);
}

int i_Randomness(sqlite3_vfs*, int size, char* out)
{
  return g_real->xRandomness(g_real, size, out);
}

int i_Sleep(sqlite3_vfs*, int micro)
{
  return g_real->xSleep(g_real, micro);
}

int i_CurrentTime(sqlite3_vfs*, double* out)
{
  return g_real->xCurrentTime(g_real, out);
}

int i_GetLastError(sqlite3_vfs*, int size, char* out)
{
  return g_real->xGetLastError(g_real, size, out);
}

int i_CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
  return g_real->xCurrentTimeInt64(g_real, out);
}

int i_SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call)
{
  return g_real->xSetSystemCall(g_real, name, call);
}

sqlite3_syscall_ptr i_GetSystemCall(sqlite3_vfs*, const char* name)
{
  return g_real->xGetSystemCall(g_real, name);
}

const char* i_NextSystemCall(sqlite3_vfs*, const char* name)
{
  return g_real->xNextSystemCall(g_real, name);
}

// The default VFS with our file around its file; a method it lacks stays missing.
sqlite3_vfs i_MakeShim(sqlite3_vfs* real)
{
  sqlite3_vfs shim = *real;
  shim.szOsFile = static_cast<int>(sizeof(i_File_S)) + real->szOsFile;
  shim.zName = "zv-pagewatch";
  shim.pAppData = nullptr;
  shim.pNext = nullptr;
  shim.xOpen = i_Open;
  shim.xDelete = i_Delete;
  shim.xAccess = i_Access;
  shim.xFullPathname = i_FullPathname;
  shim.xDlOpen = real->xDlOpen ? i_DlOpen : nullptr;
  shim.xDlError = real->xDlError ? i_DlError : nullptr;
  shim.xDlSym = real->xDlSym ? i_DlSym : nullptr;
  shim.xDlClose = real->xDlClose ? i_DlClose : nullptr;
  shim.xRandomness = i_Randomness;
  shim.xSleep = i_Sleep;
  shim.xCurrentTime = i_CurrentTime;
  shim.xGetLastError = real->xGetLastError ? i_GetLastError : nullptr;
  if (real->iVersion >= 2)
    shim.xCurrentTimeInt64 = real->xCurrentTimeInt64 ? i_CurrentTimeInt64 : nullptr;
  if (real->iVersion >= 3) {
    shim.xSetSystemCall = real->xSetSystemCall ? i_SetSystemCall : nullptr;
    shim.xGetSystemCall = real->xGetSystemCall ? i_GetSystemCall : nullptr;
    shim.xNextSystemCall = real->xNextSystemCall ? i_NextSystemCall : nullptr;
  }
  return shim;
}

} // namespace

bool qorvPageWatch_C::Install()
{
  static const bool installed = [] {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real)
      return false;
    g_real = real;
    static sqlite3_vfs shim = i_MakeShim(real);
    if (sqlite3_vfs_register(&shim, 1) != SQLITE_OK)
      return false;
    g_installed = true;
    return true;
  }();
  return installed;
}

void qorvPageWatch_C::SetWriteHook(WriteHook_T hook)
{
  g_writeHook = hook;
}

void qorvPageWatch_C::Start(const std::string& path)
{
  const bool known = g_installed;
  const std::string key = known ? i_FullPath(path) : path;
  i_Record_S record;
  record.from = i_SizeOf(path);
  record.known = known;
  i_Registry_S& reg = i_Registry();
  const std::lock_guard lock(reg.mutex);
  record.seenOpen = reg.openCount.count(key) != 0;
  reg.records[key] = std::move(record);
}

void qorvPageWatch_C::Stop(const std::string& path)
{
  const std::string key = g_installed ? i_FullPath(path) : path;
  i_Registry_S& reg = i_Registry();
  const std::lock_guard lock(reg.mutex);
  reg.records.erase(key);
}

// The ranges where the files of `keys` (full paths) may differ from the moment their
// records started: see ChangedRanges.
static std::optional<std::vector<qorvPageWatch_C::Range_S>> i_Ranges(const std::vector<std::string>& keys,
                                                                     uint64_t size)
{
  if (!g_installed)
    return std::nullopt;
  std::map<uint64_t, uint64_t> all;
  uint64_t from = size;
  {
    i_Registry_S& reg = i_Registry();
    const std::lock_guard lock(reg.mutex);
    for (const std::string& key : keys) {
      const auto it = reg.records.find(key);
      if (it == reg.records.end() || !it->second.known || !it->second.seenOpen)
        return std::nullopt;
      for (const auto& [begin, end] : it->second.written)
        i_AddRange(all, begin, end);
      from = std::min(from, it->second.from);
    }
  }
  i_AddRange(all, 0, kHeaderBytes);
  i_AddRange(all, from, size);
  std::vector<qorvPageWatch_C::Range_S> ranges;
  for (const auto& [begin, end] : all) {
    if (begin < size)
      ranges.push_back({begin, std::min(end, size) - begin});
  }
  return ranges;
}

std::optional<std::vector<qorvPageWatch_C::Range_S>> qorvPageWatch_C::ChangedRanges(const std::string& a,
                                                                                     const std::string& b,
                                                                                     uint64_t size)
{
  return i_Ranges({i_FullPath(a), i_FullPath(b)}, size);
}

std::optional<std::vector<qorvPageWatch_C::Range_S>> qorvPageWatch_C::WrittenRanges(const std::string& path,
                                                                                     uint64_t size)
{
  return i_Ranges({i_FullPath(path)}, size);
}
