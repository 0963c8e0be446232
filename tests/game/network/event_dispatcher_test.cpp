/*
 * Checks the static EventDispatcher: call order, duplicate registrations, removal of one callback
 * or of a whole entry, the errors for absent events, and a removal in the middle of a push.
 * Registrations are shared by the whole process, so the fixture empties them around each test.
 * Listeners write to the fixture's journal, which the tests compare with the expected calls.
 */
#include <gtest/gtest.h>

#include "Common/EventDispatcher.h"
#include "engine/log.h"

namespace {

// Writes one journal entry per call: listener a gives "a:x" for the string x and "a:-" for a push
// without data. Data of a type other than std::string would make the any_cast throw.
struct Listener {
  std::vector<std::string>* journal;
  std::string name;
  void OnEvent(const std::any& data) {
    journal->push_back(name + ":" + (data.has_value() ? std::any_cast<std::string>(data) : "-"));
  }
};

struct EventDispatcherTest : ::testing::Test {
  void SetUp() override { EventDispatcher::RemoveAll(); }
  // Listeners are locals of the test body and are gone by now, so a registration left behind would
  // point at a dead object on a later push.
  void TearDown() override { EventDispatcher::RemoveAll(); }
  std::vector<std::string> journal;
};

TEST_F(EventDispatcherTest, PushCallsInRegistrationOrderAndDuplicatesTwice) {
  Listener a{&journal, "a"}, b{&journal, "b"};
  EventDispatcher::Push(EventId::ShowNetworkError);  // no entry: nothing happens
  EXPECT_FALSE(EventDispatcher::HasExistEvent(EventId::ShowNetworkError));
  EventDispatcher::Register(EventId::ShowNetworkError, &a, &Listener::OnEvent);
  EventDispatcher::Register(EventId::ShowNetworkError, &b, &Listener::OnEvent);
  EventDispatcher::Register(EventId::ShowNetworkError, &a, &Listener::OnEvent);
  EXPECT_TRUE(EventDispatcher::HasExistEvent(EventId::ShowNetworkError));
  EventDispatcher::Push(EventId::ShowNetworkError, std::string("x"));
  EXPECT_EQ(journal, (std::vector<std::string>{"a:x", "b:x", "a:x"}));

  // One removal takes the last registration of a; the entry goes with its last callback.
  journal.clear();
  // The list is a, b, a. Dropping the last a leaves a, b; dropping the first would leave b, a and
  // change the journal below.
  EventDispatcher::RemoveCallback(EventId::ShowNetworkError, &a, &Listener::OnEvent);
  EventDispatcher::Push(EventId::ShowNetworkError);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:-", "b:-"}));
  EventDispatcher::RemoveCallback(EventId::ShowNetworkError, &a, &Listener::OnEvent);
  EventDispatcher::RemoveCallback(EventId::ShowNetworkError, &b, &Listener::OnEvent);
  EXPECT_FALSE(EventDispatcher::HasExistEvent(EventId::ShowNetworkError));
}

TEST_F(EventDispatcherTest, RemovingFromAnAbsentEventLogsItsError) {
  engine::LogCapture log;
  Listener a{&journal, "a"};
  EventDispatcher::RemoveCallback(EventId::ShowNetworkError, &a, &Listener::OnEvent);
  EventDispatcher::RemoveEvent(EventId::ShowNetworkError);
  // Stops the test here if lines are lacking, since the checks below index into them.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, "Can not remove callback. The event ShowNetworkError not exist.");
  EXPECT_EQ(log.Lines()[1].text, "Can not remove event. The event ShowNetworkError not exist.");

  EventDispatcher::Register(EventId::ShowNetworkError, &a, &Listener::OnEvent);
  EventDispatcher::RemoveEvent(EventId::ShowNetworkError);
  EXPECT_FALSE(EventDispatcher::HasExistEvent(EventId::ShowNetworkError));
  // Removing an entry that exists logs no error, so the count stays at the two from above.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

// A callback that removes the whole entry while a push runs: the push goes on over the
// list as it began.
TEST_F(EventDispatcherTest, ACallbackMayRemoveTheEntryWhileAPushRuns) {
  Listener b{&journal, "b"};
  // The lambda has no listener object, so its key is made from the journal's address and a number.
  // It writes nothing itself.
  EventDispatcher::Register(EventId::ShowNetworkError, engine::ListenerKey::Of(&journal, 1),
                            [](const std::any&) { EventDispatcher::RemoveAll(); });
  EventDispatcher::Register(EventId::ShowNetworkError, &b, &Listener::OnEvent);
  EventDispatcher::Push(EventId::ShowNetworkError);
  // b is still called although its registration was dropped before its turn came.
  EXPECT_EQ(journal, (std::vector<std::string>{"b:-"}));
  EXPECT_FALSE(EventDispatcher::HasExistEvent(EventId::ShowNetworkError));
}

}  // namespace
