// libFuzzer target over the replay reader (--replay FILE). Whatever the bytes, reading gives a
// replay or a problem naming the file, never a crash, and a problem quotes at most a short start of
// a line. What reads cleanly writes back to a file that reads to the same replay.
// Run it with scripts/fuzz-files SECONDS.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/verify/replay_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using legion::app::ReplayFile;
    const std::string& path = legion::fuzz::WriteInput(data, size);
    std::string problem;
    const ReplayFile read = ReplayFile::Read(path, problem);
    if (!problem.empty()) {
        if (problem.rfind(path + ":", 0) != 0) std::abort();
        // The longest message quotes 40 bytes of a line; a whole line is never echoed.
        if (problem.size() > path.size() + 200) std::abort();
        return 0;
    }
    const std::string again = path + ".again";
    if (read.Write(again)) std::abort();
    std::string problemAgain;
    const ReplayFile reread = ReplayFile::Read(again, problemAgain);
    std::remove(again.c_str());
    if (!problemAgain.empty()) std::abort();
    if (reread.seed != read.seed || reread.levels != read.levels || reread.timeLimit != read.timeLimit ||
        reread.frames.size() != read.frames.size() || reread.startState != read.startState ||
        reread.endState != read.endState) {
        std::abort();
    }
    for (size_t i = 0; i < read.frames.size(); ++i) {
        const auto& a = read.frames[i];
        const auto& b = reread.frames[i];
        if (a.down != b.down || std::memcmp(&a.position, &b.position, sizeof a.position) != 0) std::abort();
    }
    return 0;
}
