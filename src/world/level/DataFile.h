#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <sstream>
#include <string>
#include <string_view>

// The level data file's tokens. Numbers are read and written in the C locale whatever the
// user's locale, so a file written on one desktop reads the same on every other.
namespace datafile {

// Longest free text; a longer line fails the stream.
constexpr size_t kMaxFreeText = 1023;
// Largest magnitude a position, range or depth may have: anything beyond is damage, and would
// overflow the whole-number conversions made from it.
constexpr float kMaxCoordinate = 1.0e7f;

// A stream over the file's bytes in the C locale.
class Reader {
  public:
    explicit Reader(std::string bytes);
    std::istream& In() { return in; }
    bool Failed() const { return in.fail(); }
    bool AtEnd();

  private:
    std::istringstream in;
};

// An output stream in the C locale. Line ends are written as "\n"; the file gets CR LF.
class Writer {
  public:
    Writer();
    std::ostream& Out() { return out; }
    // The text with every line end as CR LF.
    std::string Bytes() const;

  private:
    std::ostringstream out;
};

// Each read leaves the stream failed when the field cannot be read; the value is then unset.
bool ReadInt(std::istream& in, int32_t& value);
bool ReadUnsigned(std::istream& in, uint32_t& value);
bool ReadNumber(std::istream& in, float& value);
// A number that must be finite and within kMaxCoordinate of zero.
bool ReadCoordinate(std::istream& in, float& value);
// One non-blank character.
bool ReadChar(std::istream& in, char& value);
// White space (line ends too) skipped, one marker character dropped, then the rest of the line.
bool ReadFreeText(std::istream& in, std::string& text, size_t limit = kMaxFreeText);
// The rest of the current line as it stands, without its line end (LF or CR LF); longer than
// limit fails the stream and leaves text empty.
bool ReadLine(std::istream& in, std::string& text, size_t limit);

// printf's "%g": six significant digits, no trailing zeros; a non-finite value is written as 0
// so the file stays readable.
std::string FormatNumber(float value);
void WriteNumber(std::ostream& out, float value);
// "s" + text + line end: the form every free text is written in.
void WriteFreeText(std::ostream& out, std::string_view text);

}  // namespace datafile
