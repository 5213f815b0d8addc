/*
 * Cuts text into lines and reads one value from the start of each. The reader takes a line first
 * and then gives it to a parse function, so a line is used up whether or not it holds a value, and
 * the fields of a record stay on their own lines. The word and number parsers write only on
 * success, so the caller's variable doubles as the default.
 */
#include "world/LineReader.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace linereader {

// The blanks of the C library's number and word scanning.
static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A NUL ends the text of a line, as it would for any C string.
static size_t TextEnd(const std::string& line)
{
    const size_t nul = line.find('\0');
    return nul == std::string::npos ? line.size() : nul;
}

static size_t SkipBlanks(const std::string& line, size_t i, size_t end)
{
    while (i < end && IsBlank(line[i])) ++i;
    return i;
}

bool ParseWord(const std::string& line, size_t maxLength, std::string& value)
{
    const size_t end = TextEnd(line);
    const size_t start = SkipBlanks(line, 0, end);
    size_t stop = start;
    while (stop < end && !IsBlank(line[stop]) && stop - start < maxLength) ++stop;
    // A blank line, or a maxLength of 0, ends here with value untouched.
    if (stop == start) return false;
    value.assign(line, start, stop - start);
    return true;
}

bool ParseInt(const std::string& line, int& value)
{
    const size_t end = TextEnd(line);
    size_t i = SkipBlanks(line, 0, end);
    bool negative = false;
    if (i < end && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    if (i >= end || !IsDigit(line[i])) return false;
    long long magnitude = 0;
    for (; i < end && IsDigit(line[i]); ++i) {
        // Near the limit of long long, further digits are passed over without being added. The
        // number is far outside int by then, so the clamp below still picks the right end.
        if (magnitude <= LLONG_MAX / 10 - 10) magnitude = magnitude * 10 + (line[i] - '0');
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX) value = INT_MAX;
    else if (signedValue < INT_MIN) value = INT_MIN;
    else value = int(signedValue);
    return true;
}

bool ParseDecimal(const std::string& line, float& value)
{
    const size_t end = TextEnd(line);
    const size_t start = SkipBlanks(line, 0, end);
    size_t i = start;
    if (i < end && (line[i] == '+' || line[i] == '-')) ++i;
    size_t digits = 0;
    while (i < end && IsDigit(line[i])) { ++i; ++digits; }
    if (i < end && line[i] == '.') {
        ++i;
        while (i < end && IsDigit(line[i])) { ++i; ++digits; }
    }
    // Digits on both sides of the point count, so "5." and ".5" pass while "." and "-" fail.
    if (digits == 0) return false;
    if (i < end && (line[i] == 'e' || line[i] == 'E')) {
        // j looks ahead and i follows only when the exponent has a digit, so "2e+" is read as 2.
        size_t j = i + 1;
        if (j < end && (line[j] == '+' || line[j] == '-')) ++j;
        if (j < end && IsDigit(line[j])) {
            while (j < end && IsDigit(line[j])) ++j;
            i = j;
        }
    }
    // Passing on just the scanned part keeps strtof from taking other forms it knows, such as hex:
    // "0x10" gives 0.
    const std::string number(line, start, i - start);
    const float parsed = std::strtof(number.c_str(), nullptr);
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool ParseFlag(const std::string& line)
{
    return line.empty() || line[0] != 'F';
}

}  // namespace linereader

bool LineReader::ReadLine(std::string& out)
{
    out.clear();
    if (ended) return false;
    const size_t feed = text.find('\n', at);
    if (feed == std::string_view::npos) {
        // The last line has no line feed, so a carriage return at its end stays.
        out.assign(text.substr(at));
        at = text.size();
        ended = true;
        // Text that ends in a line feed gives false here with nothing left, while a last line "7"
        // without one gives true and turns Ended() true in the same read.
        return !out.empty();
    }
    out.assign(text.substr(at, feed - at));
    at = feed + 1;
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return true;
}

bool LineReader::ReadWord(std::string& value, size_t maxLength)
{
    if (!ReadLine(line)) return false;
    linereader::ParseWord(line, maxLength, value);
    return true;
}

bool LineReader::ReadInt(int& value)
{
    if (!ReadLine(line)) return false;
    linereader::ParseInt(line, value);
    return true;
}

bool LineReader::ReadDecimal(float& value)
{
    if (!ReadLine(line)) return false;
    linereader::ParseDecimal(line, value);
    return true;
}

bool LineReader::ReadFlag(bool& value)
{
    if (!ReadLine(line)) return false;
    value = linereader::ParseFlag(line);
    return true;
}
