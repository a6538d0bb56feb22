/*
 * Checks that the event queue hands events back oldest first, keeps them until they are removed by
 * id, and holds on to them across process death and a damaged file. Each test goes through append,
 * peekBatch and remove. The file-backed tests then open a second queue on the same path, so what
 * they see there must have come from disk.
 */
#include "platform/event_queue.hpp"

#include "store_fixture.hpp"

#include <chrono>

namespace bg {
namespace {

using test::ChildEnd;
namespace fs = std::filesystem;

class EventQueueTest : public test::StoreFixture {
 protected:
  fs::path file() const { return dir_ / "events.sqlite"; }
  static long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  static std::vector<std::string> names(const std::vector<QueuedEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.name);
    return out;
  }
};

TEST_F(EventQueueTest, OldestFirstAndOnlyAcknowledgedEventsLeave) {
  EventQueue queue("");
  // The clock is read on both sides of the appends, and the bounds are inclusive because all three
  // events may share one millisecond.
  const long long before = nowMs();
  const long long a = queue.append("homeStart");
  const long long b = queue.append("clinic");
  const long long c = queue.append("limited:IR");
  const long long after = nowMs();
  EXPECT_TRUE(a > 0 && a < b && b < c);
  EXPECT_EQ(queue.size(), 3u);

  const auto batch = queue.peekBatch(2);
  ASSERT_EQ(names(batch), (std::vector<std::string>{"homeStart", "clinic"}));
  EXPECT_EQ(batch[0].id, a);
  for (const auto& e : batch) EXPECT_TRUE(e.timeMs >= before && e.timeMs <= after) << e.timeMs;
  EXPECT_EQ(queue.size(), 3u) << "peeking must not consume";

  queue.remove({b, c + 100});  // the server acknowledged b; an id no longer queued is ignored
  EXPECT_EQ(names(queue.peekBatch(10)), (std::vector<std::string>{"homeStart", "limited:IR"}));
  queue.remove({});
  EXPECT_EQ(queue.size(), 2u);
}

TEST_F(EventQueueTest, EventsSurviveDeathAndIdsAreNeverReused) {
  long long lastId = 0;
  for (ChildEnd end : {ChildEnd::Exit, ChildEnd::Kill}) {
    // The queue is allocated and never deleted, so no destructor runs before the child ends and
    // append alone must have stored the event.
    inChild(end, [&] { (new EventQueue(file()))->append(end == ChildEnd::Exit ? "exited" : "killed"); });
  }
  {
    EventQueue queue(file());
    const auto all = queue.peekBatch(10);
    ASSERT_EQ(names(all), (std::vector<std::string>{"exited", "killed"}));
    lastId = all.back().id;
    // Emptying the queue matters: an id derived from the rows still present would start over, and
    // the check after reopening would catch it.
    queue.remove({all[0].id, all[1].id});
    EXPECT_EQ(queue.size(), 0u);
  }
  EventQueue queue(file());
  EXPECT_GT(queue.append("next"), lastId);
  EXPECT_EQ(log(), "");
}

TEST_F(EventQueueTest, DamagedFileIsMovedAsideAndAnEmptyQueueStarts) {
  writeFile(file(), randomBytes(3000));
  {
    EventQueue queue(file());
    EXPECT_NE(log().find("event queue damaged, moved aside: " + file().string()), std::string::npos) << log();
    EXPECT_EQ(queue.size(), 0u);
    queue.append("homeStart");
  }
  // Comparing with a second call relies on randomBytes giving the same bytes for the same size.
  EXPECT_EQ(readFile(file().string() + ".damaged-1"), randomBytes(3000));
  EXPECT_EQ(EventQueue(file()).size(), 1u);
}

}  // namespace
}  // namespace bg
