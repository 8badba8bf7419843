/*
 * Reads and writes the tokens of the level data as text. A field that cannot be read leaves the
 * stream failed, and later reads then fail too, so a caller can chain reads and test the outcome
 * once. Free text is written behind a marker character, which ReadFreeText drops again.
 */
#include "world/level/DataFile.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <locale>
#include <ostream>

#include "platform/api/Files.h"

namespace datafile {

Reader::Reader(std::string bytes) : in(std::move(bytes)) {
    in.imbue(std::locale::classic());
}

bool Reader::AtEnd() {
    // Also true once the stream has failed, as peek then returns eof.
    return in.peek() == std::char_traits<char>::eof();
}

Writer::Writer() {
    out.imbue(std::locale::classic());
}

std::string Writer::Bytes() const {
    return plat::ToCrLf(out.str());
}

bool ReadInt(std::istream& in, int32_t& value) {
    // Read into a local because a failed extraction overwrites its target; the caller's value
    // stays as it was.
    int32_t v = 0;
    if (!(in >> v)) {
        return false;
    }
    value = v;
    return true;
}

bool ReadUnsigned(std::istream& in, uint32_t& value) {
    uint32_t v = 0;
    if (!(in >> v)) {
        return false;
    }
    value = v;
    return true;
}

bool ReadNumber(std::istream& in, float& value) {
    float v = 0.0f;
    if (!(in >> v)) {
        return false;
    }
    value = v;
    return true;
}

bool ReadCoordinate(std::istream& in, float& value) {
    float v = 0.0f;
    if (!ReadNumber(in, v)) {
        return false;
    }
    // NaN would pass the magnitude test alone, since comparing it gives false.
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) {
        in.setstate(std::ios::failbit);
        return false;
    }
    value = v;
    return true;
}

bool ReadChar(std::istream& in, char& value) {
    char c = 0;
    if (!(in >> c)) {
        return false;
    }
    value = c;
    return true;
}

bool ReadLine(std::istream& in, std::string& text, size_t limit) {
    text.clear();
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return false;
    }
    std::streambuf* buf = in.rdbuf();
    using Traits = std::char_traits<char>;
    for (;;) {
        // Going straight to the buffer bypasses the stream's own flags, so they are set by hand. A
        // last line without a line end is still returned; the next call fails.
        Traits::int_type c = buf->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            in.setstate(std::ios::eofbit);
            break;
        }
        if (c == '\n') {
            break;
        }
        // One more than the limit may still be the CR of a CR LF.
        if (text.size() > limit) {
            text.clear();
            in.setstate(std::ios::failbit);
            return false;
        }
        text.push_back(Traits::to_char_type(c));
    }
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    // With limit 3, "abc" and a CR reach four characters and shrink to three, while "abcd" fails
    // here.
    if (text.size() > limit) {
        text.clear();
        in.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool ReadFreeText(std::istream& in, std::string& text, size_t limit) {
    char marker = 0;
    if (!ReadChar(in, marker)) {
        return false;
    }
    return ReadLine(in, text, limit);
}

std::string FormatNumber(float value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

void WriteNumber(std::ostream& out, float value) {
    out << FormatNumber(value);
}

void WriteFreeText(std::ostream& out, std::string_view text) {
    // The marker keeps empty text and leading blanks intact, because the reader's white space
    // skipping stops at it.
    out << 's' << text << '\n';
}

}  // namespace datafile
