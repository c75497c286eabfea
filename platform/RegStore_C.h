// RegStore_C.h: the registry store that stands in for the Windows registry: a typed key
// tree (RegStoreTree.h) kept in one text file (RegStoreText.h) and served from memory.
// Platform layer; used by CRegistry (base/util), and through it by the options, the
// installation facts and every other setting.  HKEY_CURRENT_USER is user.reg in the
// config folder; HKEY_LOCAL_MACHINE is data/registry/machine.reg in the share folder,
// read-only.  Each change is written at once and atomically (temp file, fsync,
// rename, mode 0600) under a lock file, after taking in what other processes wrote, so
// a crash never leaves a half-written store and no process loses another's values.
// Key and value names are data, never file paths.  Thread-safe.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/RegStoreTree.h"

// The roots the program uses.
enum class RegRoot {
  kCurrentUser,
  kLocalMachine,
};

enum class RegStatus {
  kOk = 0,
  kNotFound, // no such key or value
  kBadName,  // a key name that is empty after splitting, or holds a control character
  kReadOnly, // the store (the machine facts) takes no changes
  kIoError,  // the file (or its folder, lock or damaged-file copy) could not be written
};

class RegStore_C
{
public:
  // A store kept in file.  A read-only store never writes and never creates folders.
  RegStore_C(std::filesystem::path file, bool readOnly);
  RegStore_C(const RegStore_C&) = delete;
  RegStore_C& operator=(const RegStore_C&) = delete;
  ~RegStore_C() = default;

  // The process's store of a root: CurrentUser is ZvPaths::ConfigDir()/user.reg,
  // LocalMachine is ZvPaths::ShareDir()/data/registry/machine.reg.  A change of
  // ZELVORAN_HOME is followed (the store is made again for the new file).
  static RegStore_C& ForRoot(RegRoot root);
  // The file a root's store uses, as ForRoot would pick it now.
  static std::filesystem::path RootFile(RegRoot root);

  const std::filesystem::path& FilePath() const { return m_file; }
  bool IsReadOnly() const { return m_readOnly; }

  // Reads see what is on disk now: the file is stat-ed on each call and read again
  // when another process has replaced it.  Paths are '\'-separated; "" is the root.
  bool KeyExists(std::string_view path);
  // Sub-key names in the registry's order (sorted ignoring case).
  RegStatus ListSubKeys(std::string_view path, std::vector<std::string>& names);
  // Values in creation order.
  RegStatus ListValues(std::string_view path, std::vector<RegValue_S>& values);
  RegStatus GetValue(std::string_view path, std::string_view name, RegValue_S& value);

  // Creates the key and its missing parents; kOk when it exists already.
  RegStatus CreateKey(std::string_view path);
  // Sets a value of an existing key (kNotFound when the key is missing).  A value of the
  // same name keeps its stored spelling; a kNone value is refused (kBadName).
  RegStatus SetValue(std::string_view path, const RegValue_S& value);
  RegStatus DeleteValue(std::string_view path, std::string_view name);
  // Deletes the key with all its sub-keys; the root itself cannot be deleted.
  RegStatus DeleteKeyTree(std::string_view path);

  // True when the file on disk had lines that could not be read (they were skipped).
  // The next write keeps a copy of that file as <file>.damaged before replacing it.
  bool HadReadErrors();

  // Test seam: called with a stage name ("before-rename") while a write holds its
  // lock, so a test can stop a writer between writing the temp file and the rename.
  using TestHook = void (*)(const char* stage);
  static void SetTestHook(TestHook hook);

private:
  struct i_Stamp_S {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const i_Stamp_S&) const = default;
  };

  template <class F> RegStatus i_Change(F&& change);
  void i_Refresh();
  void i_Load();
  RegStatus i_Write(const RegKey_S& tree);
  const RegKey_S* i_Find(std::string_view path, RegStatus& status);
  i_Stamp_S i_StatFile() const;
  static i_Stamp_S i_StampOf(const struct stat& st);
  void i_RemoveStaleTemps() const;

  std::filesystem::path m_file;
  bool m_readOnly;
  std::mutex m_mutex;
  RegKey_S m_root;
  i_Stamp_S m_stamp;
  bool m_loadedOnce = false;
  bool m_damaged = false; // the file on disk was not wholly readable
};
