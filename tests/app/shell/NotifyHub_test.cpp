// NotifyHub_test.cpp: the notification bus calls the newest listener first, skips
// the sender, reuses a removed listener's node in place with its id, and copes with
// listeners that change the list during a broadcast.
#include "app/shell/NotifyHub_C.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

struct Log_S {
  std::vector<std::string> calls;
};

struct Listener_S {
  Log_S* log;
  std::string name;
  int32_t lastSender = 0;
  int32_t lastCode = 0;
  void* lastData = nullptr;
};

int32_t Record(int32_t sender, int32_t code, void* data, void* user)
{
  auto* l = static_cast<Listener_S*>(user);
  l->lastSender = sender;
  l->lastCode = code;
  l->lastData = data;
  l->log->calls.push_back(l->name);
  return 0;
}

} // namespace

TEST(NotifyHub, CallsNewestListenerFirstAndSkipsTheSender)
{
  NotifyHub_C hub;
  Log_S log;
  Listener_S a{&log, "A"}, b{&log, "B"}, c{&log, "C"};
  const int32_t idA = hub.AddListener(Record, &a);
  const int32_t idB = hub.AddListener(Record, &b);
  const int32_t idC = hub.AddListener(Record, &c);
  EXPECT_EQ(idA, 1);
  EXPECT_EQ(idB, 2);
  EXPECT_EQ(idC, 3);

  int32_t payload = 7;
  hub.Broadcast(idB, kNotifyObjectChanged, &payload);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(a.lastSender, idB);
  EXPECT_EQ(a.lastCode, kNotifyObjectChanged);
  EXPECT_EQ(a.lastData, &payload);
}

TEST(NotifyHub, SenderIdsZeroAndMinusOneReachEveryListener)
{
  for (int32_t sender : {0, -1}) {
    NotifyHub_C hub;
    Log_S log;
    Listener_S a{&log, "A"}, b{&log, "B"};
    hub.AddListener(Record, &a);
    hub.AddListener(Record, &b);
    hub.Broadcast(sender, kNotifyProjectChanged, nullptr);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"B", "A"})) << "sender " << sender;
  }
}

TEST(NotifyHub, RemovedListenerNodeIsReusedInPlaceWithItsId)
{
  NotifyHub_C hub;
  Log_S log;
  Listener_S a{&log, "A"}, b{&log, "B"}, c{&log, "C"}, d{&log, "D"}, e{&log, "E"};
  hub.AddListener(Record, &a);
  const int32_t idB = hub.AddListener(Record, &b);
  hub.AddListener(Record, &c);
  hub.RemoveListener(idB);
  hub.Broadcast(-1, 1, nullptr);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"C", "A"}));

  EXPECT_EQ(hub.AddListener(Record, &d), idB);
  log.calls.clear();
  hub.Broadcast(-1, 1, nullptr);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"C", "D", "A"}));

  // With no free node left, the next one is new, at the head, with the next id.
  EXPECT_EQ(hub.AddListener(Record, &e), 4);
  log.calls.clear();
  hub.Broadcast(-1, 1, nullptr);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"E", "C", "D", "A"}));
}

TEST(NotifyHub, BroadcastWithoutListenersDoesNothing)
{
  NotifyHub_C hub;
  hub.Broadcast(-1, 0, nullptr);
  hub.RemoveListener(42); // an unknown id is ignored
  SUCCEED();
}

namespace
{

struct Mutator_S {
  NotifyHub_C* hub;
  Log_S* log;
  Listener_S* added;
  int32_t removeId;
};

int32_t Mutate(int32_t, int32_t, void*, void* user)
{
  auto* m = static_cast<Mutator_S*>(user);
  m->log->calls.push_back("M");
  if (m->added)
    m->hub->AddListener(Record, m->added);
  if (m->removeId)
    m->hub->RemoveListener(m->removeId);
  return 0;
}

} // namespace

TEST(NotifyHub, ListenerAddedDuringBroadcastIsSkippedAndRemovedOneIsNotCalled)
{
  NotifyHub_C hub;
  Log_S log;
  Listener_S a{&log, "A"}, late{&log, "LATE"};
  const int32_t idA = hub.AddListener(Record, &a);
  Mutator_S m{&hub, &log, &late, idA};
  hub.AddListener(Mutate, &m);

  hub.Broadcast(-1, 1, nullptr);
  // M ran first (newest), linked LATE at the head (behind the walk) and removed A.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"M"}));

  m.added = nullptr;
  m.removeId = 0;
  log.calls.clear();
  hub.Broadcast(-1, 1, nullptr);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"LATE", "M"}));
}

TEST(NotifyHub, ProcessBusIsOneObject)
{
  EXPECT_EQ(NotifyHub_C::GetInstance(), NotifyHub_C::GetInstance());
  EXPECT_EQ(EmptyHandler(1, 2, nullptr, nullptr), 0);
}
