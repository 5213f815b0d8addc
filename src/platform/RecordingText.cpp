// The reader of recordings: one pass over the whole text that checks every line and takes the
// header, then the events, decoded a line at a time as the replay reaches them.
#include "platform/RecordingText.h"

#include <climits>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

// What QuoteRecordedWord keeps of a word.
const size_t kLongestQuote = 24;

// The first words of a line and how many it has (more than fit here only make a line too long).
struct Words {
    // Four words fit the longest record, "m" with its three operands. The count still grows past
    // four, so the exact counts asked for later refuse a longer line.
    static const size_t kKept = 4;
    // Views into the line, not copies: they hold only until the text they were cut from is changed
    // or cleared.
    std::string_view word[kKept];
    size_t count = 0;
};

bool IsBlank(char c)
{
    // Counting '\r' as blank lets a file with CRLF line ends read the same; '\n' is absent because
    // LineAt has already cut there.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

Words Split(std::string_view line)
{
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (words.count < Words::kKept) words.word[words.count] = line.substr(start, i - start);
        ++words.count;
    }
    return words;
}

// A decimal number that is the whole word, with a sign where signed is allowed; false beyond 64 bits.
bool ParseMagnitude(std::string_view word, bool allowSign, bool* negative, unsigned long long* magnitude)
{
    size_t i = 0;
    *negative = false;
    if (allowSign && !word.empty() && (word[0] == '+' || word[0] == '-')) *negative = word[i++] == '-';
    // Refuses an empty word and a lone sign, which would otherwise pass as 0.
    if (i == word.size()) return false;
    unsigned long long v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        const unsigned digit = unsigned(word[i] - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently. With v at
        // 1844674407370955161, a digit 5 just fits (18446744073709551615) and a digit 6 is
        // refused.
        if (v > (ULLONG_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    *magnitude = v;
    return true;
}

// Both bounds are inclusive, and value is left untouched on failure.
bool ParseInteger(std::string_view word, long long low, long long high, long long* value)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!ParseMagnitude(word, true, &negative, &magnitude)) return false;
    // The negative side reaches one further: -9223372036854775808 is accepted, the same digits
    // without the minus are not.
    const unsigned long long limit = negative ? (unsigned long long)LLONG_MAX + 1 : (unsigned long long)LLONG_MAX;
    if (magnitude > limit) return false;
    // Negated while still unsigned, because the lowest value has no positive counterpart in long
    // long and negating it there would overflow.
    const long long v = negative ? (long long)(0 - magnitude) : (long long)magnitude;
    if (v < low || v > high) return false;
    *value = v;
    return true;
}

// No sign is taken, so "-1" is refused rather than wrapped to a huge value.
bool ParseUnsigned(std::string_view word, unsigned long long* value)
{
    bool negative = false;
    return ParseMagnitude(word, false, &negative, value);
}

// The events of an "m", "c", "f" or "p" line into events; their number, 0 for a line of another
// kind, or -1 with the reason for a bad one.
int ParseEvents(const Words& w, RecordedEvent events[2], std::string* why)
{
    // Needs at least one word; both callers skip blank lines and comments first.
    const std::string_view kind = w.word[0];
    long long a = 0, b = 0;
    unsigned long long u = 0;
    if (kind == "m") {
        // The bound on the first operand makes the narrowing to 32 bits below lossless.
        if (w.count != 4 || !ParseInteger(w.word[1], 0, UINT32_MAX, &a) || !ParseUnsigned(w.word[2], &u) ||
            !ParseInteger(w.word[3], INT64_MIN, INT64_MAX, &b))
            return *why = "bad message", -1;
        events[0] = RecordedEvent();
        events[0].kind = RecordedEvent::MESSAGE;
        events[0].message = uint32_t(a);
        events[0].wParam = WParam(u);
        events[0].lParam = LParam(b);
        return 1;
    }
    if (kind == "c" || kind == "f") {
        if (w.count != 2 || !ParseInteger(w.word[1], 0, INT64_MAX, &a)) return *why = "bad counter reading", -1;
        int n = 0;
        // The pass must come before the reading: "f 500" gives one idle pass, then a counter step
        // of 500, and returns 2.
        if (kind == "f") events[n++] = {RecordedEvent::PASSES, 0, 0, 0, 1};
        events[n++] = {RecordedEvent::COUNTER, 0, 0, 0, a};
        return n;
    }
    if (kind == "p") {
        // Stands for a bare "p"; a given number replaces it and must be at least 1, so no event
        // holds zero passes.
        a = 1;
        if (w.count > 2 || (w.count == 2 && !ParseInteger(w.word[1], 1, INT64_MAX, &a)))
            return *why = "bad pass count", -1;
        events[0] = {RecordedEvent::PASSES, 0, 0, 0, a};
        return 1;
    }
    return 0;
}

// The line that starts at start, and where the next one starts.
std::string_view LineAt(const std::string& text, size_t start, size_t* next)
{
    const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
    // A last line without a newline runs to the end of the text. next then lies one beyond the
    // size, which is why callers loop on "less than" the size.
    const size_t stop = found ? size_t(static_cast<const char*>(found) - text.data()) : text.size();
    *next = stop + 1;
    return std::string_view(text).substr(start, stop - start);
}

bool IsNothing(const Words& w)
{
    // Only a '#' opening the first word makes a comment; after a record it counts as a further
    // word, so "seed 5 # x" is refused.
    return w.count == 0 || w.word[0][0] == '#';
}

}  // namespace

std::string QuoteRecordedWord(const std::string& word)
{
    std::string quoted;
    for (size_t i = 0; i < word.size() && i < kLongestQuote; ++i)
        quoted += word[i] >= 0x20 && word[i] < 0x7F ? word[i] : '?';
    if (word.size() > kLongestQuote) quoted += "...";
    return quoted;
}

bool RecordingText::Read(std::string bytes, std::string* error)
{
    Clear();
    text = std::move(bytes);
    bool haveVersion = false, haveSeed = false, haveFrequency = false, ended = false;
    // Doubles as a flag: while it equals the text's size, no event has been seen and header
    // records are still accepted.
    size_t firstEvent = text.size();   // where the first event's line starts
    size_t lineNumber = 0;
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNumber) + ": " + why;
        Clear();
        return false;
    };
    for (size_t start = 0, next = 0; start < text.size(); start = next) {
        const std::string_view line = LineAt(text, start, &next);
        ++lineNumber;
        // Checked before comments are skipped, so a zero byte is refused there too.
        if (std::memchr(line.data(), '\0', line.size())) return fail("not text");
        const Words w = Split(line);
        if (IsNothing(w)) continue;
        if (ended) return fail("records after the end");

        const std::string_view kind = w.word[0];
        const bool inEvents = firstEvent < text.size();
        long long a = 0;
        std::string why;
        RecordedEvent parsed[2];
        if (!haveVersion) {
            // Versions are read far beyond the current one so that a newer file gets its own
            // message: 2 is reported as newer, while 0 or 1000001 is no recording at all.
            if (kind != "kaldrex-recording" || w.count != 2 || !ParseInteger(w.word[1], 0, 1000000, &a) || a < 1)
                return fail("not a Kaldrex recording");
            if (a > kRecordingVersion)
                return fail("made by a newer Kaldrex (format " + std::to_string(a) + "; this one reads format " +
                            std::to_string(kRecordingVersion) + ")");
            haveVersion = true;
        } else if (kind == "seed" && !inEvents) {
            if (w.count != 2 || !ParseInteger(w.word[1], 0, UINT32_MAX, &a)) return fail("bad seed");
            seed = uint32_t(a);
            haveSeed = true;
        } else if (kind == "frequency" && !inEvents) {
            if (w.count != 2 || !ParseInteger(w.word[1], 1, INT64_MAX, &a)) return fail("bad counter frequency");
            frequency = a;
            haveFrequency = true;
        } else if (kind == "setting" && !inEvents) {
            if (w.count != 3 || !ParseInteger(w.word[2], INT32_MIN, INT32_MAX, &a)) return fail("bad setting");
            settings.push_back({std::string(w.word[1]), int(a)});
        } else if (const int n = ParseEvents(w, parsed, &why)) {
            if (n < 0) return fail(why);
            // Set by the first event alone. A header record after it falls through to the unknown
            // record refusal.
            if (!inEvents) firstEvent = start;
        } else if (kind == "end" && w.count == 1) {
            ended = true;
        } else {
            // One character more than a quote keeps, so that a long word still gets its "..."
            // without being copied whole.
            return fail("unknown record '" + QuoteRecordedWord(std::string(kind.substr(0, kLongestQuote + 1))) + "'");
        }
    }
    const char* whole = !haveVersion                 ? "not a Kaldrex recording"
                        : !haveSeed || !haveFrequency ? "the header lacks its seed or counter frequency"
                        : !ended                      ? "incomplete recording (it has no end)"
                                                      : nullptr;
    if (whole) {
        *error = whole;
        Clear();
        return false;
    }
    // Without events this is the end of the text, and Current() is null from the start.
    nextLine = firstEvent;
    DecodeNextLine();
    return true;
}

void RecordingText::Clear()
{
    // Swapping with an empty string gives the memory back, where clear() may keep the capacity.
    std::string().swap(text);
    seed = 0;
    frequency = 1;
    settings.clear();
    nextLine = 0;
    count = index = 0;
}

void RecordingText::Next()
{
    // After "f" the first call moves to the second event of the pair, and the next call decodes a
    // new line.
    if (++index >= count) DecodeNextLine();
}

// Every line was checked when the text was read: from the first event on there are only events,
// blank lines, comments and the end.
void RecordingText::DecodeNextLine()
{
    count = index = 0;
    std::string why;
    while (count == 0 && nextLine < text.size()) {
        const Words w = Split(LineAt(text, nextLine, &nextLine));
        if (IsNothing(w)) continue;
        if (w.word[0] == "end") break;
        count = ParseEvents(w, events, &why);
    }
    if (count <= 0) {
        count = 0;
        // Parks the position at the end, so further calls to Next() find nothing and Current()
        // stays null.
        nextLine = text.size();
    }
}

}  // namespace platform
