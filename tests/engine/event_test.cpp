// Multicast events: order, and changes to the list while raising.
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zen {
namespace {

struct Listener {
  std::vector<std::string>* log;
  void OnValue(int v) { log->push_back("member " + std::to_string(v)); }
};

TEST(Event, RaisesInSubscriptionOrderAndHonoursChangesDuringARaise) {
  Event<int> e;
  std::vector<std::string> log;
  // Declared ahead of the first listener, which captures it by reference. It gets its real id
  // below, before anything is raised.
  Event<int>::Id second = 0;
  e.Subscribe([&](int v) {
    log.push_back("first " + std::to_string(v));
    e.Unsubscribe(second);                                                    // not called later in this raise
    e.Subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });  // next raise only
  });
  second = e.Subscribe([&](int v) { log.push_back("second " + std::to_string(v)); });
  e.Raise(1);
  EXPECT_EQ(log, std::vector<std::string>{"first 1"});
  log.clear();
  // The first listener runs again and adds another "late", but just the one from the first raise
  // is heard, hence a single "late 2". Its Unsubscribe now names an id that is already gone, which
  // must do no harm.
  e.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST(Event, MemberSubscriptionsAreRemovedByIdentity) {
  Event<int> e;
  std::vector<std::string> log;
  // Both listeners share a log and a method, so the object's address is all that tells their
  // subscriptions apart.
  Listener a{&log}, b{&log};
  EXPECT_FALSE(e.HasSubscribers());
  e.Subscribe(&a, &Listener::OnValue);
  e.Subscribe(&b, &Listener::OnValue);
  e.Unsubscribe(&a, &Listener::OnValue);
  e.Unsubscribe(&a, &Listener::OnValue);  // a second removal finds nothing
  e.Raise(3);
  EXPECT_EQ(log, std::vector<std::string>{"member 3"});
  EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(Event, AScopedSubscriptionEndsWithItsScopeOrWhenEndedEarly) {
  Event<int> e;
  int heard = 0;
  try {
    // Unwinding from the throw destroys the subscription before the handler is entered, so
    // Raise(2) finds no listener and the count stays at 1.
    ScopedSubscription listening(e, [&](int) { ++heard; });
    e.Raise(1);
    throw std::runtime_error("leaving early");
  } catch (const std::runtime_error&) {
  }
  e.Raise(2);
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(e.HasSubscribers());
  ScopedSubscription listening(e, [&](int) { ++heard; });
  listening.End();
  listening.End();  // ending twice removes nothing else
  e.Raise(3);
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace zen
