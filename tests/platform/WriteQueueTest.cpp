// SPDX-License-Identifier: GPL-3.0-or-later
// The queue that writes files on a thread of its own: order, names in use, messages handed back
// and nothing lost at the end.

#include "platform/WriteQueue.h"
#include "platform/Messages.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reduces outcomes to their names in the order they were handed back, so one comparison checks
// both which writes came through and their sequence.
std::vector<std::string> Names(const std::vector<WriteQueue::Outcome>& outcomes) {
    std::vector<std::string> names;
    for (const auto& outcome : outcomes)
        names.push_back(outcome.name);
    return names;
}

} // namespace

TEST(WriteQueue, WritesInOrderOnAnotherThreadAndHandsBackWhatTheyShowed) {
    RecordingMessages messages;
    // Compared by difference further down, so messages shown earlier in the same process do not
    // matter.
    const unsigned shownBefore = MessagesShown();
    std::atomic<int> ready{0};
    const std::thread::id asking = std::this_thread::get_id();
    std::vector<std::string> order; // touched by the writing thread only
    // Declared after the objects its lambdas capture by reference, so it is destroyed first, while
    // they still exist.
    WriteQueue queue([&] { ++ready; });
    queue.Add("a", [&] {
        EXPECT_NE(std::this_thread::get_id(), asking);
        order.push_back("a");
        return true;
    });
    // A failing write in the middle: it reports one error and one plain message, and returns
    // false, yet "c" must still run after it.
    queue.Add("b", [&] {
        order.push_back("b");
        Messages().ShowError("Codec Error", "disk full");
        ShowMessage("and a word more");
        return false;
    });
    queue.Add("c", [&] {
        order.push_back("c");
        return true;
    });
    // The vector has no lock of its own, so it may be read here only once the writing thread is
    // done with it.
    queue.WaitForAll();

    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    const auto outcomes = queue.TakeOutcomes();
    ASSERT_EQ(Names(outcomes), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(outcomes[0].written);
    EXPECT_FALSE(outcomes[1].written);
    EXPECT_TRUE(outcomes[2].written);
    // Nothing was shown from the writing thread; the messages wait with their outcome.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_EQ(MessagesShown(), shownBefore);
    ASSERT_EQ(outcomes[1].messages.size(), 2u);
    // Replaying the captured messages on the asking thread is what finally shows them: one error
    // and one plain message, so the count rises by 2.
    for (const CapturedMessage& message : outcomes[1].messages)
        ShowCaptured(message);
    EXPECT_EQ(messages.errors,
              (std::vector<std::pair<std::string, std::string>>{{"Codec Error", "disk full"}}));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"and a word more"});
    EXPECT_EQ(MessagesShown(), shownBefore + 2);
    // Taking the outcomes removes them from the queue, so a second take finds nothing.
    EXPECT_TRUE(queue.TakeOutcomes().empty());
    // The callback given to the constructor ran once per write, the failed one included.
    EXPECT_EQ(ready.load(), 3);
}

TEST(WriteQueue, ANameIsTakenFromAddUntilItsOutcomeIsTaken) {
    // The first write signals that it has started and then blocks on the shared future, which
    // holds the queue at a known point while the names are checked.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    WriteQueue queue([] {});
    queue.Add("first", [&] {
        started.set_value();
        released.wait();
        return true;
    });
    queue.Add("second", [] { return true; });
    // Without this wait "first" might still be waiting its turn, and the check below would not
    // cover a write in progress.
    started.get_future().wait();
    EXPECT_TRUE(queue.Pending("first")) << "being written";
    EXPECT_TRUE(queue.Pending("second")) << "waiting its turn";
    EXPECT_FALSE(queue.Pending("third"));
    // Must come before WaitForAll, which would otherwise wait forever for the blocked first write.
    release.set_value();
    queue.WaitForAll();
    EXPECT_TRUE(queue.Pending("first")) << "written, outcome not yet taken";
    EXPECT_EQ(Names(queue.TakeOutcomes()), (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(queue.Pending("first"));
    EXPECT_FALSE(queue.Pending("second"));
}

TEST(WriteQueue, EndingCarriesOutEveryWriteAskedFor) {
    std::atomic<int> written{0};
    {
        // No WaitForAll here: leaving the scope destroys the queue, and its destructor has to
        // finish the writes still waiting.
        WriteQueue queue([] {});
        for (int i = 0; i < 5; ++i)
            queue.Add(std::to_string(i), [&] {
                // Five writes of at least 20 ms each take some 100 ms, far longer than adding
                // them, so the scope ends with writes outstanding.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++written;
                return true;
            });
    }
    EXPECT_EQ(written.load(), 5);
}
