#pragma once
// The line and value rules of the game's text data (type files and level files): one value per line,
// parsed from the start of the line; a line that doesn't hold a value of the expected kind leaves the
// value as it was. Lines may be of any length. Nothing here logs: the world reports what it read.
#include <string>
#include <string_view>

namespace linereader {

// Leading blanks skipped, then the first run of non-blank characters, cut after maxLength characters.
bool ParseWord(const std::string& line, size_t maxLength, std::string& value);
// Optional sign and decimal digits after leading blanks; values beyond int saturate.
bool ParseInt(const std::string& line, int& value);
// A decimal number (digits, optional point and fraction, optional exponent) after leading blanks.
// Numbers too large for a float don't parse: nothing infinite may reach a position or a size.
bool ParseDecimal(const std::string& line, float& value);
// False only when the very first character is an uppercase F; no blanks are skipped.
bool ParseFlag(const std::string& line);

}  // namespace linereader

// Reads the lines of a file's text already in memory; the text must outlive the reader.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text(text) {}

    // The next line without its line feed (and a carriage return just before it); false once the
    // text has ended and no character is left. Ended() turns true with the read that meets the end.
    bool ReadLine(std::string& line);
    bool Ended() const { return ended; }

    // One line each; an unreadable line or the end of the file keeps the value. The results say
    // whether a line was there at all.
    bool ReadWord(std::string& value, size_t maxLength = 15);
    bool ReadPath(std::string& value) { return ReadWord(value, 128); }
    bool ReadInt(int& value);
    bool ReadDecimal(float& value);
    bool ReadFlag(bool& value);

private:
    std::string_view text;
    size_t at = 0;
    std::string line;
    bool ended = false;
};
