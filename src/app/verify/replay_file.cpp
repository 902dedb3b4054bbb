/*
 * Saves a recorded run as lines of text and reads it back, checking as it goes. Write puts out
 * nine header lines, one line per frame and a closing hash; Read asks for the same lines in the
 * same order through HeaderReader, which counts lines so that a problem can name its place. The
 * two must change together, and a change of layout also touches the line numbers written out in
 * Read's messages. Reading stops at the first problem.
 */
#include "app/verify/replay_file.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/verify/option_checks.h"

namespace legion::app {

namespace {

constexpr const char* magic = "legion-replay";
// A day of play at 60 frames a second: more is a damaged count, not a recording.
constexpr size_t maxFrames = 24u * 3600u * 60u;
// The longest line the format has is well under a hundred bytes; a longer one is not a replay
// (a single endless line, /dev/zero) and is refused as soon as it is seen.
constexpr size_t maxLineBytes = 256;
// How much of a wrong line a message quotes.
constexpr size_t shownBytes = 40;

// The start of a line as a message shows it, with anything unprintable as '?'.
std::string Shown(const std::string& line) {
    // A byte of 0x80 or more also becomes '?', whether char is signed (it is negative) or not (it
    // is above 0x7f).
    std::string shown;
    for (const char c : line.substr(0, shownBytes)) shown.push_back(c >= ' ' && c < 0x7f ? c : '?');
    if (line.size() > shownBytes) shown.append("...");
    return "'" + shown + "'";
}

// Reads one "key value" line of the header; the value must use up the rest of the line.
class HeaderReader {
public:
    HeaderReader(std::istream& in, std::string path) : in(in), path(std::move(path)) {}

    // T decides the rule: a string takes the rest of the line, spaces inside included, while a
    // number must stand alone. Read takes seed, time-limit, screen and the hashes as strings so
    // that it can apply stricter checks of its own.
    template <class T>
    bool Field(const char* key, T& value) {
        std::string line;
        if (!Next(line)) return Fail(std::string("the file ends before its '") + key + "' line");
        std::istringstream words(line);
        std::string found;
        words >> found;
        if (found != key) return Fail(std::string("expected '") + key + " ...', found " + Shown(line));
        if constexpr (std::is_same_v<T, std::string>) {
            // A key with no value passes and leaves value as it was, here empty. That is allowed
            // for bot and scene; Read's later checks refuse it for the other strings.
            std::getline(words >> std::ws, value);
            return true;
        } else {
            // Skipping the spaces must reach the end of the line: "levels 3 " passes, "levels 3 4"
            // does not.
            if (!(words >> value) || !(words >> std::ws).eof())
                return Fail(std::string("'") + key + "' needs one number, found " + Shown(line));
            return true;
        }
    }

    // Reads one line of at most maxLineBytes; a longer one is a problem of its own.
    bool Next(std::string& line) {
        line.clear();
        // Once a line was too long, the rest of it is still unread, so reading on would take its
        // middle for a new line.
        if (!tooLong.empty()) return false;
        std::streambuf* source = in.rdbuf();
        bool any = false;
        while (true) {
            const int c = source->sbumpc();
            if (c == std::char_traits<char>::eof()) break;
            any = true;
            if (c == '\n') break;
            // The newline is tested first, so a line of exactly 256 bytes passes and the 257th
            // byte is refused before it is stored. Memory stays bounded even when no newline ever
            // comes.
            if (line.size() == maxLineBytes) {
                ++lineNumber;
                tooLong = "line " + std::to_string(lineNumber) + " is longer than " + std::to_string(maxLineBytes) +
                          " bytes, starting " + Shown(line);
                Fail(tooLong);
                return false;
            }
            line.push_back(static_cast<char>(c));
        }
        // Tells the end of the file from an empty line, which has read its newline. A last line
        // without a newline still counts.
        if (!any) return false;
        ++lineNumber;
        // Lets a file with Windows line ends read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    // Returns false in every case, so that callers can return it directly or chain it with || as
    // Read does for the version.
    bool Fail(const std::string& why) {
        // A line too long is the one problem told, whatever the caller expected there.
        problem = path + ":" + std::to_string(lineNumber) + ": " + (tooLong.empty() ? why : tooLong);
        return false;
    }

    int lineNumber = 0;
    std::string problem;

private:
    std::istream& in;
    std::string path;
    std::string tooLong;
};

// Sixteen hexadecimal digits fill 64 bits, so the length limit rules out overflow. out may be
// written even when the text is refused.
bool ReadHex(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 16) return false;
    char* end = nullptr;
    out = std::strtoull(text.c_str(), &end, 16);
    return end && *end == '\0';
}

// Padded to a fixed sixteen digits: 255 becomes 00000000000000ff.
std::string Hex(uint64_t value) {
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
    return buffer;
}

bool ReadFrame(const std::string& line, PointerFrame& frame) {
    if (line == "u") {
        frame = PointerFrame{};
        return true;
    }
    float x = 0.0f, y = 0.0f;
    char tail = 0;
    // The final %c is there to fail: "d 1 2" converts two items, but "d 1 2 x" converts three and
    // is refused.
    if (std::sscanf(line.c_str(), "d %f %f %c", &x, &y, &tail) != 2) return false;
    // sscanf reads "nan" and "inf" as floats, so they have to be turned away here.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    frame.down = true;
    frame.position = {x, y};
    return true;
}

}  // namespace

// The stream remembers a failure, so single writes go unchecked and one test after the flush
// covers them. Binary mode keeps each line end a single byte on every platform.
std::optional<std::string> ReplayFile::Write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write the replay file " + path;
    out << magic << ' ' << formatVersion << '\n';
    out << "seed " << seed << '\n';
    out << "bot " << bot << '\n';
    out << "scene " << scene << '\n';
    out << "levels " << levels << '\n';
    char number[64];
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(timeLimit));
    out << "time-limit " << number << '\n';
    out << "screen " << screenWidth << ' ' << screenHeight << '\n';
    out << "start-state " << Hex(startState) << '\n';
    out << "frames " << frames.size() << '\n';
    for (const PointerFrame& f : frames) {
        if (!f.down) {
            out << "u\n";
            continue;
        }
        // Nine significant digits bring every float back bit for bit.
        std::snprintf(number, sizeof number, "d %.9g %.9g", static_cast<double>(f.position.x),
                      static_cast<double>(f.position.y));
        out << number << '\n';
    }
    out << "end-state " << Hex(endState) << '\n';
    out.flush();
    if (!out) return "writing the replay file " + path + " failed";
    return std::nullopt;
}

// An empty problem is the sign of success. After a failure the returned file holds whatever was
// read up to there, so callers must look at problem first.
ReplayFile ReplayFile::Read(const std::string& path, std::string& problem) {
    ReplayFile file;
    problem.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = path + ": cannot open the replay file";
        return file;
    }
    HeaderReader reader(in, path);
    int version = 0;
    std::string seed, timeLimit, startState, screen;
    size_t frameCount = 0;
    // The && chain reads the lines in file order and stops at the first that fails, leaving its
    // message in the reader. The version comes first, so that a file in another format is refused
    // before its fields are looked at.
    const bool header =
        reader.Field(magic, version) &&
        (version == formatVersion || reader.Fail("format version " + std::to_string(version) +
                                                 " is not the one this game reads (" + std::to_string(formatVersion) + ")")) &&
        reader.Field("seed", seed) && reader.Field("bot", file.bot) && reader.Field("scene", file.scene) &&
        reader.Field("levels", file.levels) && reader.Field("time-limit", timeLimit) && reader.Field("screen", screen) &&
        reader.Field("start-state", startState) && reader.Field("frames", frameCount);
    if (!header) {
        problem = reader.problem;
        return file;
    }
    // The same rules as the command line's --seed and --time-limit.
    if (const std::string why = OptionChecks::WholeNumberProblem(seed, UINT64_MAX, file.seed); !why.empty()) {
        problem = path + ":2: 'seed' " + why + ", found " + Shown(seed);
        return file;
    }
    double limit = 0;
    if (const std::string why = OptionChecks::NumberProblem(timeLimit, 0, OptionChecks::maxTimeLimit, limit); !why.empty()) {
        problem = path + ":6: 'time-limit' " + why + ", found " + Shown(timeLimit);
        return file;
    }
    file.timeLimit = static_cast<float>(limit);
    char tail = 0;
    if (std::sscanf(screen.c_str(), "%d %d %c", &file.screenWidth, &file.screenHeight, &tail) != 2 || file.screenWidth < 1 ||
        file.screenHeight < 1) {
        problem = path + ":7: 'screen' needs a width and a height in pixels, found " + Shown(screen);
        return file;
    }
    if (!ReadHex(startState, file.startState)) {
        problem = path + ":8: 'start-state' needs a hexadecimal hash, found " + Shown(startState);
        return file;
    }
    // The limit is tested again as a float: 1e-50 is above 0 as a double but becomes 0 in the cast
    // above.
    if (file.levels < 0 || !(file.timeLimit > 0.0f)) {
        problem = path + ": 'levels' must not be negative and 'time-limit' must be positive";
        return file;
    }
    // Must come before the reserve, which would otherwise ask for as much memory as a damaged
    // count says. The limit works out at 5184000 frames.
    if (frameCount > maxFrames) {
        problem = path + ":9: 'frames' is " + std::to_string(frameCount) + ", more than the " + std::to_string(maxFrames) +
                  " a replay may hold";
        return file;
    }
    file.frames.reserve(frameCount);
    std::string line;
    for (size_t i = 0; i < frameCount; ++i) {
        if (!reader.Next(line)) {
            reader.Fail("the file ends after " + std::to_string(i) + " of its " + std::to_string(frameCount) + " frames");
            problem = reader.problem;
            return file;
        }
        PointerFrame frame;
        if (!ReadFrame(line, frame)) {
            reader.Fail("a frame is 'u' or 'd X Y', found " + Shown(line));
            problem = reader.problem;
            return file;
        }
        file.frames.push_back(frame);
    }
    std::string endState;
    if (!reader.Field("end-state", endState)) {
        problem = reader.problem;
        return file;
    }
    if (!ReadHex(endState, file.endState)) {
        reader.Fail("'end-state' needs a hexadecimal hash, found " + Shown(endState));
        problem = reader.problem;
        return file;
    }
    // Even an empty extra line is refused, since Next succeeds on it.
    if (reader.Next(line)) {
        reader.Fail("nothing may follow 'end-state', found " + Shown(line));
        problem = reader.problem;
    } else if (!reader.problem.empty()) {
        problem = reader.problem;  // a line too long after the end
    }
    return file;
}

}  // namespace legion::app
