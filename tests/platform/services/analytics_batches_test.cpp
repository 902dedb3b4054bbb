/*
 * Checks the queue that groups outbox events into request bodies, using made-up time points
 * instead of sleeping. A test adds events, calls Take for the next batch and reports the HTTP
 * status through Answer, which drops the batch, holds it for a retry after a pause, or stops
 * delivery. A taken batch needs its Answer before another Take can yield one, so the tests keep to
 * that order.
 */
#include "platform/services/analytics_batches.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace legion {
namespace {

using namespace std::chrono_literals;
using Clock = AnalyticsBatches::Clock;
using Json = nlohmann::json;

OutboxEvent Event(uint64_t sequence) {
    return {sequence, R"({"seq":)" + std::to_string(sequence) + R"(,"name":"Level_Progression"})"};
}

std::vector<uint64_t> Sequences(const AnalyticsBatches::Batch& batch) {
    std::vector<uint64_t> sequences;
    const Json body = Json::parse(batch.body);
    for (const Json& event : body["events"]) sequences.push_back(event["seq"].get<uint64_t>());
    return sequences;
}

// Leaves the object and its events array open; the batch appends the event lines and the closing
// brackets.
const std::string start = R"({"client":{},"events":[)";

TEST(AnalyticsBatches, BatchesGoInOrderOneAtATimeAndLeaveOnlyWhenAccepted) {
    AnalyticsBatches batches(2s, 5min, 2);
    for (uint64_t s : {4, 5, 6}) batches.Add(Event(s));
    const Clock::time_point now{};

    auto first = batches.Take(now, start);
    ASSERT_TRUE(first);
    // The limit of two leaves 6 behind: 4 and 5 fill the batch, and last is the highest number in
    // it.
    EXPECT_EQ(Sequences(*first), (std::vector<uint64_t>{4, 5}));
    EXPECT_EQ(first->last, 5u);
    EXPECT_FALSE(batches.Take(now, start)) << "a second batch while the first is unanswered";

    // An event sent while a batch is in flight waits behind it.
    batches.Add(Event(7));
    EXPECT_EQ(batches.Answer(204, now), AnalyticsBatches::Outcome::Delivered);
    auto second = batches.Take(now, start);
    ASSERT_TRUE(second);
    EXPECT_EQ(Sequences(*second), (std::vector<uint64_t>{6, 7}));
    EXPECT_EQ(batches.Answer(200, now), AnalyticsBatches::Outcome::Delivered);
    EXPECT_EQ(batches.Waiting(), 0u);
    EXPECT_FALSE(batches.Take(now, start));
}

TEST(AnalyticsBatches, AFailedBatchIsSentAgainAfterAPauseThatDoublesUpToTheCeiling) {
    AnalyticsBatches batches(2s, 7s, 100);
    batches.Add(Event(1));
    Clock::time_point now{};
    // No answer at all, a server error, a throttle, a redirect: all are retried.
    const long failures[] = {0, 500, 429, 302};
    // Doubling 2 s gives 4 s, then 8 s, which the 7 s ceiling cuts to 7 s, where it stays for the
    // fourth failure.
    const std::chrono::milliseconds pauses[] = {2s, 4s, 7s, 7s};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(batches.Take(now, start)) << "try " << i;
        EXPECT_EQ(batches.Answer(failures[i], now), AnalyticsBatches::Outcome::Retry);
        EXPECT_TRUE(batches.Failing());
        EXPECT_EQ(batches.Wait(now), pauses[i]) << "after failure " << i;
        // Probes both sides of the boundary: 1 ms early yields nothing, while the next round's
        // Take at exactly the end of the pause must succeed.
        EXPECT_FALSE(batches.Take(now + pauses[i] - 1ms, start)) << "sent again before the pause ended";
        now += pauses[i];
        EXPECT_EQ(batches.Wait(now), 0ms);
    }
    auto again = batches.Take(now, start);
    ASSERT_TRUE(again);
    EXPECT_EQ(Sequences(*again), (std::vector<uint64_t>{1}));
    EXPECT_EQ(batches.Answer(201, now), AnalyticsBatches::Outcome::Delivered);
    EXPECT_FALSE(batches.Failing());

    // After a success the pause starts again from the first.
    batches.Add(Event(2));
    ASSERT_TRUE(batches.Take(now, start));
    batches.Answer(503, now);
    EXPECT_EQ(batches.Wait(now), 2s);
}

TEST(AnalyticsBatches, ARefusedKeyStopsDeliveryAndKeepsTheEvents) {
    for (const long status : {401L, 403L}) {
        AnalyticsBatches batches(2s, 5min, 100);
        batches.Add(Event(1));
        ASSERT_TRUE(batches.Take({}, start));
        EXPECT_EQ(batches.Answer(status, {}), AnalyticsBatches::Outcome::KeyRefused);
        batches.Add(Event(2));
        EXPECT_TRUE(batches.Refused());
        // An hour is far past the 5 min ceiling, so this shows a stop and not merely a long pause.
        EXPECT_FALSE(batches.Take(Clock::time_point{} + 1h, start)) << status;
        EXPECT_EQ(batches.Waiting(), 2u);
    }
}

TEST(AnalyticsBatches, TheBodyIsTheStartAndTheLinesAsOneJsonDocument) {
    AnalyticsBatches batches(2s, 5min, 0);  // a batch of none would never deliver: at least one
    // The parameter holds the same two characters that close the document, so the body must keep
    // them as text and still end correctly.
    batches.Add({1, R"({"seq":1,"params":{"a":"]}"}})"});
    auto batch = batches.Take({}, start);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->body, start + R"({"seq":1,"params":{"a":"]}"}}]})");
    EXPECT_EQ(Json::parse(batch->body)["events"][0]["params"]["a"], "]}");
}

}  // namespace
}  // namespace legion
