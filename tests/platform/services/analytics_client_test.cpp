/*
 * Runs AnalyticsClient and AnalyticsOutbox against real files in a temporary folder and, for
 * delivery, a loopback HTTP server with scripted answers. A sent event becomes a numbered line in
 * the outbox file; a delivering client posts such events in batches and records the highest
 * accepted number in a second file. Opening the outbox reads both files, drops damaged, surplus or
 * delivered lines and continues the numbering. Tests therefore close a client by ending its scope
 * before they reopen the folder, and wait on a condition for work that happens in the background.
 */
#include "platform/services/analytics_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace legion {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::LoopbackHttpServer;
using test::ReceivedRequest;
using test::WaitUntil;

// Made up; of the right form, known to no service.
const std::string apiKey = "Q7O8O7B3B8B7O1T9K3X2";

const AnalyticsSwitches quiet{};
// Every switch is on, for tests that check what extra logging or client details bring: the key
// must stay out of the log, and the delivered client object must show crashReporting and messaging
// as true.
const AnalyticsSwitches chatty{true, true, AnalyticsLogLevel::Verbose, true};

std::string ReadText(const fs::path& file) {
    // Binary mode keeps line ends as stored, so comparisons such as "3\n" hold on Windows too.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 2026-12-22T22:36:18.123Z
bool IsUtcTimestamp(const std::string& text) {
    // A # stands for one digit and any other character for itself. Only the shape is checked, not
    // whether the month or hour is in range.
    constexpr std::string_view pattern = "####-##-##T##:##:##.###Z";
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '#' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

// Parsing throws on a line that is not JSON, so a test that plants damage must open the outbox,
// which cleans the file, before calling this. An absent file gives an empty list.
std::vector<Json> OutboxLines(const fs::path& folder) {
    std::vector<Json> lines;
    std::ifstream in(folder / AnalyticsOutbox::fileName);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

std::vector<uint64_t> Sequences(const std::vector<Json>& events) {
    std::vector<uint64_t> sequences;
    for (const Json& event : events) sequences.push_back(event.at("seq").get<uint64_t>());
    return sequences;
}

// Sequence numbers of the events in a delivery request, in the order sent.
std::vector<uint64_t> Delivered(const ReceivedRequest& request) {
    return Sequences(Json::parse(request.body).at("events").get<std::vector<Json>>());
}

// Every sequence number the server accepted, in the order accepted.
std::vector<uint64_t> Accepted(const LoopbackHttpServer& server) {
    std::vector<uint64_t> sequences;
    for (const ReceivedRequest& request : server.Requests()) {
        // Counts 2xx answers alone, so a batch that was refused and sent again appears once, from
        // the try that succeeded.
        if (request.answer < 200 || request.answer >= 300) continue;
        for (const uint64_t s : Delivered(request)) sequences.push_back(s);
    }
    return sequences;
}

// Pauses of a few milliseconds keep the retry tests quick, while the 10 s request timeout leaves a
// slow machine time to answer. Tests that need a long pause, a small batch or a short exit grace
// change that one field on the returned copy.
AnalyticsDelivery FastDelivery(const std::string& endpoint) {
    AnalyticsDelivery delivery;
    delivery.endpoint = endpoint;
    delivery.firstRetryDelay = std::chrono::milliseconds(5);
    delivery.maxRetryDelay = std::chrono::milliseconds(40);
    delivery.requestTimeout = std::chrono::seconds(10);
    return delivery;
}

// The number is stored as text because parameter values are strings; a line whose parameter is a
// JSON number counts as damaged.
AnalyticsClient::Params Level(const char* what, int level) { return {{what, std::to_string(level)}}; }

// Events recorded by an earlier run that had no endpoint, so a test knows what waits at start.
void RecordEarlier(const fs::path& folder, int count) {
    // The client is destroyed on return, so the folder is free for the test's own client. Calling
    // this again on the same folder continues the numbering: after events 1 to 3, one more event
    // gets 4.
    AnalyticsClient earlier(quiet, apiKey, folder);
    for (int i = 1; i <= count; ++i) earlier.Send("Level_Progression", Level("Level_Start", i));
}

class AnalyticsOutboxTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(AnalyticsOutboxTest, EachEventIsOneLineWrittenTheMomentItIsSent) {
    AnalyticsClient client(quiet, apiKey, folder.Path());
    ASSERT_TRUE(client.IsOn());
    EXPECT_FALSE(client.Delivers());
    client.Send("Level_Progression", Level("Level_Start", 7));
    // The line break in the text must be escaped when written, or this event would take up two
    // lines and the count of 2 below would fail. The two bytes 0xff and 0xfe are not valid UTF-8,
    // and each becomes one replacement character.
    client.Send("Note", {{"text", "a \"quoted\"\nsecond line"}, {"bytes", "\xff\xfe"}});

    const std::vector<Json> lines = OutboxLines(folder.Path());  // while the client still runs
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].at("seq"), 1);
    EXPECT_EQ(lines[0].at("name"), "Level_Progression");
    EXPECT_EQ(lines[0].at("params"), Json({{"Level_Start", "7"}}));
    EXPECT_TRUE(IsUtcTimestamp(lines[0].at("time").get<std::string>())) << lines[0].at("time");
    EXPECT_EQ(lines[1].at("seq"), 2);
    EXPECT_EQ(lines[1].at("params").at("text"), "a \"quoted\"\nsecond line");
    EXPECT_EQ(lines[1].at("params").at("bytes"), "\xef\xbf\xbd\xef\xbf\xbd");  // not UTF-8: replaced
}

TEST_F(AnalyticsOutboxTest, ARestartContinuesTheSequenceAndKeepsEveryEventOnce) {
    RecordEarlier(folder.Path(), 3);
    {
        AnalyticsClient second(quiet, apiKey, folder.Path());
        second.Send("Level_Progression", Level("Level_Complete", 3));
        second.Send("Level_Progression", Level("Level_Start", 4));
    }
    const std::vector<Json> lines = OutboxLines(folder.Path());
    EXPECT_EQ(Sequences(lines), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(lines[2].at("params"), Json({{"Level_Start", "3"}}));
    EXPECT_EQ(lines[3].at("params"), Json({{"Level_Complete", "3"}}));
}

TEST_F(AnalyticsOutboxTest, DamagedLinesAreDroppedWithAWarningAndTheSequenceGoesOn) {
    const fs::path file = folder.Path() / AnalyticsOutbox::fileName;
    // Four of these six lines are damaged: the second is no JSON, the third repeats number 1, the
    // fifth has a numeric parameter and the sixth ends in mid-string without a newline. The lines
    // numbered 1 and 4 survive.
    std::ofstream(file, std::ios::binary) << R"({"seq":1,"name":"a","params":{},"time":"t"})"
                                             "\n"
                                          << "garbage\n"
                                          << R"({"seq":1,"name":"again","params":{},"time":"t"})"
                                             "\n"
                                          << R"({"seq":4,"name":"b","params":{"n":"1"},"time":"t"})"
                                             "\n"
                                          << R"({"seq":5,"name":"c","params":{"n":2},"time":"t"})"
                                             "\n"
                                          << R"({"seq":6,"name":"cut off by a power cut)";
    LogCapture capture;
    {
        AnalyticsClient client(quiet, apiKey, folder.Path());
        client.Send("d", {});
    }
    ASSERT_EQ(capture.Count(LogLevel::Warning), 1U);
    // Takes the first captured line, so the warning must also be the first thing logged.
    const std::string& warning = capture.Lines().at(0).text;
    EXPECT_NE(warning.find("analytics outbox \"" + file.string() + "\" has 4 damaged line(s)"), std::string::npos) << warning;
    EXPECT_NE(warning.find("first at line 2: not valid JSON"), std::string::npos) << warning;
    const std::vector<Json> lines = OutboxLines(folder.Path());
    // The new event gets 5, one after the highest surviving number 4. The numbers 5 and 6 on the
    // dropped lines do not count.
    EXPECT_EQ(Sequences(lines), (std::vector<uint64_t>{1, 4, 5}));
    EXPECT_EQ(lines.back().at("name"), "d");
}

// A number at the top of the range once wrapped the next to 0 and every later event was dropped
// as "does not rise", for good. Such a line is damage now, and it poisons nothing after it.
TEST_F(AnalyticsOutboxTest, ASequenceNumberPastTheStoredRangeIsDroppedAndNumbersNeverWrap) {
    const fs::path file = folder.Path() / AnalyticsOutbox::fileName;
    // The first is the largest 64-bit unsigned value, where adding one gives 0; the second is the
    // smallest number past the stored limit, which checks the boundary itself.
    const std::string huge[] = {"18446744073709551615", std::to_string(AnalyticsOutbox::maxStoredSequence + 1)};
    for (const std::string& number : huge) {
        // Truncating starts each round from the same three lines, not from what the round before
        // left. The good event 4 after the rogue line must survive, so the two sends get 5 and 6.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << R"({"seq":3,"name":"a","params":{},"time":"t"})"
                                                                   "\n"
                                                                << R"({"seq":)" << number
                                                                << R"(,"name":"rogue","params":{},"time":"t"})"
                                                                   "\n"
                                                                << R"({"seq":4,"name":"b","params":{},"time":"t"})"
                                                                   "\n";
        LogCapture capture;
        {
            AnalyticsClient client(quiet, apiKey, folder.Path());
            client.Send("c", {});
            client.Send("d", {});
        }
        EXPECT_EQ(Sequences(OutboxLines(folder.Path())), (std::vector<uint64_t>{3, 4, 5, 6})) << number;
        ASSERT_EQ(capture.Count(LogLevel::Warning), 1U);
        EXPECT_NE(capture.Lines().at(0).text.find("line 2: its sequence number is out of range"), std::string::npos)
            << capture.Lines().at(0).text;
    }
    // A delivery mark past the range is damage too: the events are delivered again, not lost.
    std::ofstream(folder.Path() / AnalyticsOutbox::deliveredFileName) << "18446744073709551615\n";
    LogCapture capture;
    const AnalyticsOutbox outbox(folder.Path());
    EXPECT_EQ(outbox.DeliveredUpTo(), 0U);
    // These are events 3 to 6, left by the last round of the loop.
    EXPECT_EQ(outbox.Undelivered().size(), 4U);
}

// Past the cap the oldest undelivered events go, counted in one line; the numbers go on after
// the highest ever used, so none repeats.
TEST_F(AnalyticsOutboxTest, AnOutboxPastItsCapKeepsTheNewestAndCountsWhatItDrops) {
    const fs::path file = folder.Path() / AnalyticsOutbox::fileName;
    // With 25 events too many, opening drops 1 to 25 and keeps 26 up to total. The send then adds
    // total + 1, which is one over the cap again, so the next opening drops 26 and the front
    // becomes 27.
    const std::size_t total = AnalyticsOutbox::maxUndelivered + 25;
    {
        // The inner scope closes the stream, so all lines are on disk before the client reads
        // them.
        std::ofstream out(file, std::ios::binary);
        for (std::size_t i = 1; i <= total; ++i) {
            out << R"({"seq":)" << i
                << R"(,"name":"Level_Progression","params":{"Level_Start":"1"},"time":"t"})"
                   "\n";
        }
    }
    LogCapture capture;
    {
        AnalyticsClient client(quiet, apiKey, folder.Path());
        client.Send("next", {});
    }
    // Counted before the outbox is reopened below, because that opening drops one more event.
    ASSERT_EQ(capture.Count(LogLevel::Warning), 1U);
    EXPECT_NE(capture.Lines().at(0).text.find("the oldest 25 are dropped"), std::string::npos) << capture.Lines().at(0).text;
    const AnalyticsOutbox reopened(folder.Path());
    ASSERT_EQ(reopened.Undelivered().size(), AnalyticsOutbox::maxUndelivered);
    EXPECT_EQ(reopened.Undelivered().front().sequence, 27U);  // 26 went with the send's reopening
    EXPECT_EQ(reopened.Undelivered().back().sequence, total + 1);
}

// One endless line (no newline at all) is read a block at a time and dropped as damage.
TEST_F(AnalyticsOutboxTest, AnEndlessLineIsDroppedWithoutBeingHeldWhole) {
    const fs::path file = folder.Path() / AnalyticsOutbox::fileName;
    // A good line comes first, then 8 MiB of the letter x with no newline to end it. The good
    // event must be kept although the line after it is far too long.
    std::ofstream(file, std::ios::binary) << R"({"seq":1,"name":"a","params":{},"time":"t"})"
                                             "\n"
                                          << std::string(8u << 20, 'x');
    LogCapture capture;
    const AnalyticsOutbox outbox(folder.Path());
    ASSERT_EQ(outbox.Undelivered().size(), 1U);
    ASSERT_EQ(capture.Count(LogLevel::Warning), 1U);
    EXPECT_NE(capture.Lines().at(0).text.find("line 2: longer than"), std::string::npos) << capture.Lines().at(0).text;
    // Opening alone has already rewritten the file without the long line; no event had to be sent
    // for that.
    EXPECT_EQ(Sequences(OutboxLines(folder.Path())), (std::vector<uint64_t>{1}));
}

// An unreadable mark is taken as 0, and since numbering starts at 1 that means nothing was
// delivered yet. The service may then see events twice, but none is lost.
TEST_F(AnalyticsOutboxTest, DamagedDeliveryMarkMeansDeliveringAgainNotLosing) {
    RecordEarlier(folder.Path(), 2);
    std::ofstream(folder.Path() / AnalyticsOutbox::deliveredFileName) << "two\n";
    LogCapture capture;
    const AnalyticsOutbox outbox(folder.Path());
    EXPECT_EQ(outbox.DeliveredUpTo(), 0U);
    EXPECT_EQ(outbox.Undelivered().size(), 2U);
    ASSERT_EQ(capture.Count(LogLevel::Warning), 1U);
    EXPECT_NE(capture.Lines().at(0).text.find("does not hold a sequence number"), std::string::npos);
}

// The label becomes part of the test's name, for which GoogleTest accepts only letters, digits and
// underscores. An empty key turns the client off silently, while a malformed one also logs a
// warning.
struct RefusedKeyCase {
    const char* label;
    std::string key;
    bool warns;
};

class AnalyticsKeyTest : public ::testing::TestWithParam<RefusedKeyCase> {};

TEST_P(AnalyticsKeyTest, WithoutAValidKeyTheClientIsOffAndKeepsNothing) {
    test::TempFolder folder;
    LogCapture capture;
    {
        // The loopback endpoint has a form that other tests deliver to, so the key is the one
        // reason for the client to be off. Verbose switches give the key the most chances to show
        // up in the log.
        AnalyticsClient client(chatty, GetParam().key, folder.Path(), FastDelivery("http://127.0.0.1:9/events"));
        EXPECT_FALSE(client.IsOn());
        EXPECT_FALSE(client.Delivers());
        client.Send("Level_Progression", Level("Level_Start", 1));
    }
    EXPECT_FALSE(fs::exists(folder.Path() / AnalyticsOutbox::fileName));
    EXPECT_EQ(capture.Count(LogLevel::Warning), GetParam().warns ? 1U : 0U);
    // Searching for an empty string succeeds at position 0 of every line, so the check below would
    // fail for the empty key.
    if (GetParam().key.empty()) return;
    for (const LogCapture::Line& line : capture.Lines()) {
        EXPECT_EQ(line.text.find(GetParam().key), std::string::npos) << line.text;
    }
}

// The valid key has 20 characters. One case changes only the letter case and the other adds a 21st
// character, so each breaks a single rule.
INSTANTIATE_TEST_SUITE_P(Keys, AnalyticsKeyTest,
                         ::testing::Values(RefusedKeyCase{"empty", "", false},
                                           RefusedKeyCase{"lower_case", "q7w3e9r5t1y8u2i6o4p0", true},
                                           RefusedKeyCase{"too_long", apiKey + "X", true}),
                         [](const ::testing::TestParamInfo<RefusedKeyCase>& test) { return test.param.label; });

TEST_F(AnalyticsOutboxTest, RefusedEndpointKeepsEventsInTheOutboxOnly) {
    LogCapture capture;
    {
        // Plain http is accepted for the loopback servers in the other tests but refused for this
        // host. The refusal turns off delivery alone: the client stays on and still writes the
        // event to the outbox.
        AnalyticsClient client(quiet, apiKey, folder.Path(), FastDelivery("http://collect.example.com/events"));
        EXPECT_TRUE(client.IsOn());
        EXPECT_FALSE(client.Delivers());
        client.Send("Level_Progression", Level("Level_Start", 1));
    }
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1U);
    EXPECT_EQ(OutboxLines(folder.Path()).size(), 1U);
}

class AnalyticsDeliveryTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(AnalyticsDeliveryTest, DeliversEachEventOnceWithTheKeyInAHeader) {
    LoopbackHttpServer server({200});
    {
        AnalyticsClient client(chatty, apiKey, folder.Path(), FastDelivery(server.Url("/v1/events")));
        ASSERT_TRUE(client.Delivers());
        for (int level = 1; level <= 3; ++level) client.Send("Level_Progression", Level("Level_Start", level));
        // Waits while the client is alive, because ending the scope first would leave delivery to
        // the exit grace.
        ASSERT_TRUE(WaitUntil([&] { return client.DeliveredUpTo() == 3; }));
    }
    // The three events may travel in one, two or three requests depending on timing, so the
    // numbers are joined across requests and no request count is expected.
    EXPECT_EQ(Accepted(server), (std::vector<uint64_t>{1, 2, 3}));
    for (const ReceivedRequest& request : server.Requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/v1/events");
        EXPECT_EQ(request.headers.at("x-api-key"), apiKey);
        EXPECT_EQ(request.headers.at("content-type"), "application/json");
        const Json body = Json::parse(request.body);
        EXPECT_EQ(body.at("client").at("crashReporting"), true);
        EXPECT_EQ(body.at("client").at("messaging"), true);
        EXPECT_EQ(body.at("events").at(0).at("name"), "Level_Progression");
    }
    EXPECT_EQ(ReadText(folder.Path() / AnalyticsOutbox::deliveredFileName), "3\n");
}

TEST_F(AnalyticsDeliveryTest, ServerErrorsAreRetriedUntilAccepted) {
    RecordEarlier(folder.Path(), 2);
    LoopbackHttpServer server({500, 500, 200});
    {
        AnalyticsClient client(quiet, apiKey, folder.Path(), FastDelivery(server.Url()));
        ASSERT_TRUE(WaitUntil([&] { return client.DeliveredUpTo() == 2; }));
    }
    const std::vector<ReceivedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3U);
    // A retry carries the whole batch unchanged, so all three requests hold events 1 and 2.
    for (const ReceivedRequest& request : requests) EXPECT_EQ(Delivered(request), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(Accepted(server), (std::vector<uint64_t>{1, 2}));
}

TEST_F(AnalyticsDeliveryTest, RestartAfterPartialDeliverySendsNothingTwice) {
    RecordEarlier(folder.Path(), 3);
    // With batches of two, the first request carries 1 and 2 and is accepted; the second carries 3
    // and gets 503.
    LoopbackHttpServer first({200, 503});
    {
        AnalyticsDelivery delivery = FastDelivery(first.Url());
        delivery.maxBatch = 2;
        AnalyticsClient client(quiet, apiKey, folder.Path(), delivery);
        // Waiting for the second request as well makes sure event 3 was tried and failed before
        // the client goes. The comparison is >= because more retries may arrive meanwhile.
        ASSERT_TRUE(WaitUntil([&] { return client.DeliveredUpTo() == 2 && first.RequestCount() >= 2; }));
    }
    EXPECT_EQ(Accepted(first), (std::vector<uint64_t>{1, 2}));

    LoopbackHttpServer second({200});
    {
        AnalyticsClient client(quiet, apiKey, folder.Path(), FastDelivery(second.Url()));
        // The mark is read while the client is constructed, so it can be checked without waiting.
        // Event 3 is still due and the next send becomes 4.
        EXPECT_EQ(client.DeliveredUpTo(), 2U);
        client.Send("Level_Progression", Level("Level_Fail", 3));
        ASSERT_TRUE(WaitUntil([&] { return client.DeliveredUpTo() == 4; }));
    }
    EXPECT_EQ(Accepted(second), (std::vector<uint64_t>{3, 4}));
    // Delivered events leave the outbox when it is next opened.
    { const AnalyticsOutbox reopened(folder.Path()); }
    EXPECT_EQ(ReadText(folder.Path() / AnalyticsOutbox::fileName), "");
}

TEST_F(AnalyticsDeliveryTest, RefusedKeyStopsDeliveryForTheRunAndKeepsTheEvents) {
    RecordEarlier(folder.Path(), 1);
    LoopbackHttpServer refusing({401});
    LogCapture capture;
    {
        AnalyticsClient client(chatty, apiKey, folder.Path(), FastDelivery(refusing.Url()));
        // The refusal must be taken in before the next event, or the client could still be
        // reading the answer when it is sent or destroyed.
        ASSERT_TRUE(WaitUntil([&] { return client.KeyRefused(); }));
        client.Send("Level_Progression", Level("Level_Start", 2));
    }
    // Event 2 was sent after the refusal and caused no request, although it was written to the
    // outbox, as the next run shows.
    EXPECT_EQ(refusing.RequestCount(), 1U);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1U);

    LoopbackHttpServer accepting({200});
    {
        // The refusal is not stored in the folder: a new client starts delivering again, beginning
        // with the event the first server turned away.
        AnalyticsClient client(quiet, apiKey, folder.Path(), FastDelivery(accepting.Url()));
        ASSERT_TRUE(WaitUntil([&] { return client.DeliveredUpTo() == 2; }));
    }
    EXPECT_EQ(Accepted(accepting), (std::vector<uint64_t>{1, 2}));
}

// A normal exit while the service is taking a batch: the answer is waited for and the mark is
// written, so the next run sends nothing twice. An answer slower than the grace is given up on.
TEST_F(AnalyticsDeliveryTest, ExitWaitsABoundedTimeForTheAnswerInFlight) {
    RecordEarlier(folder.Path(), 3);
    {
        // The server is declared before the client and so destroyed after it, which lets it answer
        // while the client's destructor waits. The default exit grace has to outlast the 400 ms
        // delay for the mark to reach 3.
        LoopbackHttpServer slow({200});
        slow.SetAnswerDelay(std::chrono::milliseconds(400));
        AnalyticsClient client(quiet, apiKey, folder.Path(), FastDelivery(slow.Url()));
        ASSERT_TRUE(WaitUntil([&] { return slow.RequestCount() == 1; }));
    }
    EXPECT_EQ(AnalyticsOutbox(folder.Path()).DeliveredUpTo(), 3U);
    EXPECT_TRUE(AnalyticsOutbox(folder.Path()).Undelivered().empty());

    // Events 1 to 3 are delivered, so this one gets number 4 and is the single event the last
    // check finds waiting.
    RecordEarlier(folder.Path(), 1);
    // Lives outside the timed scope, so its own shutdown is not part of the measured time.
    LoopbackHttpServer slower({200});
    slower.SetAnswerDelay(std::chrono::seconds(30));
    AnalyticsDelivery delivery = FastDelivery(slower.Url());
    delivery.exitGrace = std::chrono::milliseconds(100);
    const auto start = std::chrono::steady_clock::now();
    {
        AnalyticsClient client(quiet, apiKey, folder.Path(), delivery);
        ASSERT_TRUE(WaitUntil([&] { return slower.RequestCount() == 1; }));
    }
    // The grace is 100 ms and the answer takes 30 s. A limit of 5 s leaves room for a slow machine
    // and still proves that the answer was not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(AnalyticsOutbox(folder.Path()).Undelivered().size(), 1U);
}

TEST_F(AnalyticsDeliveryTest, DestructionDoesNotWaitOutAPauseOrAnUnansweredRequest) {
    LoopbackHttpServer failing({500});
    // The status 0 scripts a request that gets no answer, unlike the 500, which starts a retry
    // pause.
    LoopbackHttpServer silent({0});
    RecordEarlier(folder.Path(), 1);
    {
        AnalyticsDelivery delivery = FastDelivery(failing.Url());
        // Both this pause and the request timeout in the second block last an hour, so a
        // destructor that waited for either would hang the test visibly. Each wait below makes
        // sure a request has reached the server before the client is destroyed.
        delivery.firstRetryDelay = std::chrono::hours(1);
        AnalyticsClient client(quiet, apiKey, folder.Path(), delivery);
        ASSERT_TRUE(WaitUntil([&] { return failing.RequestCount() == 1; }));
    }
    {
        AnalyticsDelivery delivery = FastDelivery(silent.Url());
        delivery.requestTimeout = std::chrono::hours(1);
        AnalyticsClient client(quiet, apiKey, folder.Path(), delivery);
        ASSERT_TRUE(WaitUntil([&] { return silent.RequestCount() == 1; }));
    }
    // Neither the failed nor the unanswered try counts as delivery, so the event is still there
    // for a later run.
    EXPECT_EQ(AnalyticsOutbox(folder.Path()).Undelivered().size(), 1U);
}

}  // namespace
}  // namespace legion
