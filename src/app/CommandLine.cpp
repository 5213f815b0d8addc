/*
 * Turns the program's arguments into a CommandLine with getopt_long, checking each value as it is
 * met and the combinations of options once all are read. The result is -1 when the options stand,
 * 0 after --help or --version has printed its text, and 2 after a usage error. Options are stored
 * as they are parsed, so after a result other than -1 the structure may be partly filled.
 */
#include "app/CommandLine.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Window.h"

#ifndef KALDREX_VERSION
// Used only when the build does not define the version itself.
#define KALDREX_VERSION "0.1"
#endif
const char* const kVersion = KALDREX_VERSION;

// Goes to stdout for --help and to stderr after an error. It is kept by hand: a new option needs
// an entry here as well as in the enum, the table and the switch of ParseCommandLine.
const char* const kUsage =
    "usage: kaldrex [--windowed | --fullscreen] [--size WxH]\n"
    "               [--record FILE | --replay FILE | --script FILE] [--fast]\n"
    "               [--capture DIR --capture-at N[,N...]] [--high-scores]\n"
    "               [--effects-volume N]\n"
    "  --windowed          play in a window this time, whatever Kaldrex.ini says\n"
    "  --fullscreen        play full screen this time, whatever Kaldrex.ini says\n"
    "  --size WxH          the window (or screen mode) this time, for example 1024x768\n"
    "  --record FILE       play, and write the game to FILE as a recording\n"
    "  --replay FILE       show the recorded game in FILE again; it ends where the recording ends\n"
    "  --script FILE       play with the keys and frame times of the recording in FILE, over the\n"
    "                      settings of Kaldrex.ini, which is saved as in any game\n"
    "  --fast              with --replay or --script: the frames as fast as they can be drawn\n"
    "  --capture DIR       write the frames named by --capture-at into DIR, as PPM pictures, and\n"
    "                      the state of the world at each of them into DIR/capture.txt (and where\n"
    "                      the sound stood into DIR/sound.txt, how long every frame took to show\n"
    "                      into DIR/times.txt)\n"
    "  --capture-at LIST   the frames to capture, counted from 0, separated by commas\n"
    "  --high-scores       show the ten best games and end\n"
    "  --effects-volume N  the sound effects' volume this time, 0 (none) to 10, whatever the\n"
    "                      pause screen last set\n"
    "  --help              show this and end\n"
    "  --version           show the game's name and version and end\n";

namespace {

// Reads numbers separated by single commas and appends them in the order given, duplicates
// included, so a repeated --capture-at adds to the list. "0,12" gives 0 and 12; "3,,5" and "3,"
// fail, because strtol finds no digits after the comma. Numbers read before a failure stay in the
// vector.
bool ParseFrames(const char* text, std::vector<int>* frames)
{
    const char* p = text;
    for (;;) {
        errno = 0;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // errno catches what overflows a long, the comparison with INT_MAX what fits a long but
        // not an int.
        if (end == p || errno != 0 || v < 0 || v > INT_MAX) return false;
        frames->push_back(int(v));
        if (*end == '\0') return true;
        if (*end != ',') return false;
        p = end + 1;
    }
}

// "WxH" with both sides from 1 to the largest window the game makes.
bool ParseSize(const char* text, int* width, int* height)
{
    // Both sides wait here until the whole text has passed, so a refused size leaves width and
    // height as they were.
    int sides[2] = {0, 0};
    const char* p = text;
    for (int i = 0; i < 2; ++i) {
        if (*p < '0' || *p > '9') return false;   // no sign, no blank
        errno = 0;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (errno != 0 || v < 1 || v > platform::kLargestWindowSide) return false;
        // The first number must end at the x and the second at the end of the text: "1024x768"
        // passes, "1024" and "1024x768x" do not.
        if (*end != (i == 0 ? 'x' : '\0')) return false;
        sides[i] = int(v);
        p = end + 1;
    }
    *width = sides[0];
    *height = sides[1];
    return true;
}

// A whole number from 0 to 10, digits only.
bool ParseVolume(const char* text, int* volume)
{
    // strtol would skip blanks and take a sign, so the first character must be a digit; this also
    // refuses an empty text and makes a test for negative values needless.
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v > 10) return false;
    *volume = int(v);
    return true;
}

// Prints the complaint, then the usage. value may be null when there is no argument to show. It
// returns 2 every time, so a caller can report and leave in one statement.
int UsageError(const char* what, const char* value)
{
    if (value) std::fprintf(stderr, "kaldrex: %s: %s\n", what, value);
    else std::fprintf(stderr, "kaldrex: %s\n", what);
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int ParseCommandLine(int argc, char** argv, CommandLine* options)
{
    // getopt_long returns these codes. They start at 1 and stay far below the characters ':' and
    // '?', which it returns for errors.
    enum { RECORD = 1, REPLAY, SCRIPT, FAST, CAPTURE, CAPTURE_AT, HELP, VERSION, WINDOWED, FULLSCREEN, SIZE,
           HIGH_SCORES, EFFECTS };
    static const option longOptions[] = {
        {"record", required_argument, nullptr, RECORD},
        {"replay", required_argument, nullptr, REPLAY},
        {"script", required_argument, nullptr, SCRIPT},
        {"fast", no_argument, nullptr, FAST},
        {"capture", required_argument, nullptr, CAPTURE},
        {"capture-at", required_argument, nullptr, CAPTURE_AT},
        {"help", no_argument, nullptr, HELP},
        {"version", no_argument, nullptr, VERSION},
        {"windowed", no_argument, nullptr, WINDOWED},
        {"fullscreen", no_argument, nullptr, FULLSCREEN},
        {"size", required_argument, nullptr, SIZE},
        {"high-scores", no_argument, nullptr, HIGH_SCORES},
        {"effects-volume", required_argument, nullptr, EFFECTS},
        {nullptr, 0, nullptr, 0},
    };
    // getopt keeps its place in this global; setting it back to 1 starts the scan at the first
    // argument.
    optind = 1;
    opterr = 0;   // the game says what went wrong itself, in one line
    for (;;) {
        const int previous = optind;
        int index = 0;
        // No short options are defined. The leading colon makes a missing value come back as ':'
        // instead of '?', so the two errors get separate messages. getopt_long also takes an
        // unambiguous beginning of a long name, such as --win for --windowed.
        const int c = getopt_long(argc, argv, ":", longOptions, &index);
        if (c == -1) break;
        const char* given = previous < argc ? argv[previous] : "";
        switch (c) {
        // These four differ only in the string that takes the value, which the nested conditional
        // picks; given twice, the last one counts.
        case RECORD:
        case REPLAY:
        case SCRIPT:
        case CAPTURE:
            // An empty name would read as no option at all, and the game would start as if not given.
            if (!*optarg) return UsageError((std::string("--") + longOptions[index].name).c_str(), "the name given is empty");
            (c == RECORD ? options->recordPath : c == REPLAY ? options->replayPath
                         : c == SCRIPT ? options->scriptPath : options->captureDir) = optarg;
            break;
        case FAST: options->fast = true; break;
        case CAPTURE_AT:
            if (!ParseFrames(optarg, &options->captureFrames)) return UsageError("bad frame list", optarg);
            break;
        // Ends the parsing at once: later arguments are not looked at and the checks on
        // combinations do not run.
        case HELP: std::fputs(kUsage, stdout); return 0;
        case VERSION: std::printf("Kaldrex %s\n", kVersion); return 0;
        case WINDOWED:
        case FULLSCREEN: {
            const int wanted = c == FULLSCREEN ? 1 : 0;
            // fullscreen holds 1 or 0 once one of the pair was given, and must start as neither,
            // or a single option would clash with it. After --windowed it is 0, so --fullscreen
            // finds 1 - 1 = 0 and is refused; the same option twice passes.
            if (options->fullscreen == 1 - wanted) return UsageError("--windowed and --fullscreen exclude each other", nullptr);
            options->fullscreen = wanted;
            break;
        }
        case SIZE:
            if (!ParseSize(optarg, &options->width, &options->height)) return UsageError("bad size (WxH)", optarg);
            break;
        case HIGH_SCORES: options->highScores = true; break;
        case EFFECTS:
            if (!ParseVolume(optarg, &options->effectsVolume)) return UsageError("bad effects volume (0 to 10)", optarg);
            break;
        case ':': return UsageError("option needs a value", given);
        default: return UsageError("unknown option", given);
        }
    }
    // Whatever getopt_long did not take as an option or its value is left from optind on.
    if (optind < argc) return UsageError("unexpected argument", argv[optind]);
    // An empty path means not given, which holds because empty names were refused above.
    const int sources = int(!options->recordPath.empty()) + int(!options->replayPath.empty()) +
                        int(!options->scriptPath.empty());
    if (sources > 1) return UsageError("--record, --replay and --script exclude each other", nullptr);
    if (options->fast && options->replayPath.empty() && options->scriptPath.empty())
        return UsageError("--fast needs --replay or --script", nullptr);
    // True when just one of the two was given: a list that parsed holds at least one frame, so an
    // empty one means no --capture-at.
    if (options->captureDir.empty() != options->captureFrames.empty())
        return UsageError("--capture and --capture-at go together", nullptr);
    return -1;
}
