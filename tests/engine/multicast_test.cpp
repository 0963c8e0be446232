/*
 * Checks how event channels keep and call their listeners. A listener is a pair of target pointer
 * and member function, added to a channel's OnEventRaised and called by RaiseEvent with the
 * channel's payload. The recorders share one journal, so its contents show both who was called and
 * in what order. Half of the work is about changes made from within a raise, which affect later
 * raises but not the one under way.
 */
#include "engine/multicast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Event/RaiseEventSO.h"
#include "engine/log.h"

namespace {

// A listener that writes its name into a shared journal.
struct Recorder {
  std::string name;
  std::vector<std::string>* journal;
  void Hear() { journal->push_back(name); }
  // The star tells this operation from Hear, so removal can be checked for one target with two
  // operations.
  void HearOther() { journal->push_back(name + "*"); }
};

struct MulticastTest : ::testing::Test {
  std::vector<std::string> journal;
  Recorder a{"a", &journal};
  Recorder b{"b", &journal};
  Recorder c{"c", &journal};
  RaiseEventSO channel;
};

TEST_F(MulticastTest, RaisingWithNoListenerDoesNothing) {
  engine::LogCapture log;
  channel.RaiseEvent();
  channel.OnEventRaised.Remove(&a, &Recorder::Hear);  // removing an absent pair is harmless
  channel.RaiseEvent();
  EXPECT_TRUE(journal.empty());
  // Neither raising an empty channel nor removing an absent pair may write to the log.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MulticastTest, RunsInOrderOfAddingAndDuplicatesRunTwice) {
  channel.OnEventRaised.Add(&b, &Recorder::Hear);
  channel.OnEventRaised.Add(&a, &Recorder::Hear);
  channel.OnEventRaised.Add(&b, &Recorder::Hear);
  channel.RaiseEvent();
  EXPECT_EQ(journal, (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(MulticastTest, RemovalIsByTargetAndOperationAndTakesTheLastAdded) {
  channel.OnEventRaised.Add(&a, &Recorder::Hear);
  channel.OnEventRaised.Add(&a, &Recorder::HearOther);
  channel.OnEventRaised.Add(&b, &Recorder::Hear);
  channel.OnEventRaised.Add(&a, &Recorder::Hear);
  // Before this the list is a, a*, b, a. Taking the last match leaves a, a*, b; taking the first
  // would leave a*, b, a.
  channel.OnEventRaised.Remove(&a, &Recorder::Hear);  // the fourth goes, the first stays
  channel.RaiseEvent();
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "a*", "b"}));

  journal.clear();
  channel.OnEventRaised.Remove(&c, &Recorder::Hear);  // other target: nothing happens
  // One removal takes one entry: this drops the remaining Hear of a, and the next line its
  // HearOther, leaving b.
  channel.OnEventRaised.Remove(&a, &Recorder::Hear);
  channel.OnEventRaised.Remove(&a, &Recorder::HearOther);
  channel.RaiseEvent();
  EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
}

TEST_F(MulticastTest, ARaiseRunsOverTheListAsItWasWhenItBegan) {
  // a adds c and removes b, which has not run yet; b still runs, c waits.
  struct Meddler {
    RaiseEventSO* channel;
    Recorder* add;
    Recorder* remove;
    std::vector<std::string>* journal;
    void Hear() {
      journal->push_back("m");
      channel->OnEventRaised.Add(add, &Recorder::Hear);
      channel->OnEventRaised.Remove(remove, &Recorder::Hear);
    }
  } meddler{&channel, &c, &b, &journal};

  // The raise starts with the list m, b. During it the list becomes m, c, yet b is still called
  // and c is not. Once m is removed, the second raise reaches c alone.
  channel.OnEventRaised.Add(&meddler, &Meddler::Hear);
  channel.OnEventRaised.Add(&b, &Recorder::Hear);
  channel.RaiseEvent();
  EXPECT_EQ(journal, (std::vector<std::string>{"m", "b"}));

  journal.clear();
  channel.OnEventRaised.Remove(&meddler, &Meddler::Hear);
  channel.RaiseEvent();
  EXPECT_EQ(journal, (std::vector<std::string>{"c"}));
}

TEST_F(MulticastTest, AListenerMayRemoveItselfAndRaiseOtherChannels) {
  RaiseEventSO second;
  struct OneShot {
    RaiseEventSO* own;
    RaiseEventSO* next;
    int heard = 0;
    void Hear() {
      ++heard;
      // Removes the very entry being called, so the running raise cannot depend on that entry
      // staying in the list.
      own->OnEventRaised.Remove(this, &OneShot::Hear);
      next->RaiseEvent();
    }
  } once{&channel, &second};
  second.OnEventRaised.Add(&a, &Recorder::Hear);
  channel.OnEventRaised.Add(&once, &OneShot::Hear);
  channel.RaiseEvent();
  channel.RaiseEvent();
  // The second raise finds the channel empty, so the count stays at 1 and a is heard once.
  EXPECT_EQ(once.heard, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
  EXPECT_EQ(channel.OnEventRaised.Count(), 0u);
}

TEST(ChannelKinds, PayloadsReachListeners) {
  ShowMessageEventSO show;
  DisableMessageEventSO hide;
  std::vector<std::pair<std::string, bool>> shown;
  std::vector<bool> hidden;
  // A local struct cannot use the test's variables directly, so it gets pointers to them; decltype
  // only borrows their types.
  struct Bar {
    decltype(shown)* s;
    decltype(hidden)* h;
    void Show(const std::string& text, bool loop) { s->emplace_back(text, loop); }
    void Toggle(bool active) { h->push_back(active); }
  } bar{&shown, &hidden};
  show.OnEventRaised.Add(&bar, &Bar::Show);
  hide.OnEventRaised.Add(&bar, &Bar::Toggle);
  show.RaiseEvent("There's no boat to sort", false);
  hide.RaiseEvent(false);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "There's no boat to sort");
  EXPECT_FALSE(shown[0].second);
  EXPECT_EQ(hidden, std::vector<bool>{false});
}

}  // namespace
