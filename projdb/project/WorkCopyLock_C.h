// WorkCopyLock_C.h: the lock that marks a working copy as in use. Each open working copy
// holds an flock'ed lock file "qjuser.lock"; start-up cleanup, and any other instance of
// the program sharing the working root, leave a locked copy alone.
// Project layer (Linux flock); used by the project manager. flock locks belong to the open
// file, so a copy is seen as in use from another process and from another open in this
// one alike; the lock goes when the holder closes it or dies.
#pragma once

#include "base/zqSys/zqStrW_C.h"

class WorkCopyLock_C
{
public:
  static constexpr const char16_t* kFileName = u"qjuser.lock";

  WorkCopyLock_C() = default;
  ~WorkCopyLock_C() { Release(); }
  WorkCopyLock_C(const WorkCopyLock_C&) = delete;
  WorkCopyLock_C& operator=(const WorkCopyLock_C&) = delete;

  // Creates the lock file in folder and locks it exclusively without waiting; false when
  // it cannot be made or someone else holds it. Releases a lock held before.
  bool Acquire(const char16_t* folder);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

  // True when the folder's lock file is locked by someone (another process, or another
  // open file in this one). A folder without a lock file is not in use.
  static bool IsInUse(const char16_t* folder);

private:
  int m_fd = -1;
};
