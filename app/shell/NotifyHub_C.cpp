// NotifyHub_C.cpp: the notification bus (NotifyHub_C.h).
// Headless shell layer.  Nodes are never unlinked while the process runs, so a walk
// in progress always has a valid next pointer, whatever its callbacks do.
#include "app/shell/NotifyHub_C.h"

int32_t EmptyHandler(int32_t, int32_t, void*, void*)
{
  return 0;
}

NotifyHub_C* NotifyHub_C::GetInstance()
{
  static NotifyHub_C s_hub;
  return &s_hub;
}

NotifyHub_C::~NotifyHub_C()
{
  while (m_head) {
    NotifyListener_S* next = m_head->next;
    delete m_head;
    m_head = next;
  }
}

int32_t NotifyHub_C::AddListener(NotifyCallback callback, void* userData)
{
  NotifyListener_S* node = m_head;
  while (node && node->callback)
    node = node->next;
  if (!node) {
    node = new NotifyListener_S;
    node->id = ++m_counter;
    node->next = m_head;
    m_head = node;
  }
  node->userData = userData;
  node->callback = callback;
  return node->id;
}

void NotifyHub_C::RemoveListener(int32_t id)
{
  for (NotifyListener_S* node = m_head; node; node = node->next) {
    if (node->id == id) {
      node->callback = nullptr;
      node->userData = nullptr;
      return;
    }
  }
}

void NotifyHub_C::Broadcast(int32_t sender, int32_t code, void* data)
{
  for (NotifyListener_S* node = m_head; node; node = node->next) {
    // Read the callback at the moment the walk reaches the node: a listener removed
    // by an earlier callback of this broadcast is not called.
    NotifyCallback cb = node->callback;
    if (cb && node->id != sender)
      cb(sender, code, data, node->userData);
  }
}
