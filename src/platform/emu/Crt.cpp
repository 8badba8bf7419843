/*
 * Small runtime helpers with fixed results for random numbers, date text, rounding, scaled
 * division, number parsing and path splitting. Out-of-range input gets a defined answer instead of
 * overflowing. Only the random generator keeps state here, shared by all callers.
 */
#include "platform/emu/Crt.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include <malloc.h>

#include "platform/Drivers.h"

namespace plat {

namespace {
uint32_t randState = 1;
}  // namespace

void Srand(uint32_t seed) {
    randState = seed;
}

int Rand() {
    randState = randState * 214013u + 2531011u;
    // Returns bits 16 to 30 of the state, so 0..32767. From seed 1 the state becomes 2745024 and
    // the result is 41.
    return static_cast<int>((randState >> 16) & 0x7FFFu);
}

int64_t Time() {
    return CurrentDrivers().CalendarTime();
}

std::string AsctimeUtc(int64_t t) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tmv{};
    // Fails when the year does not fit the tm field; the placeholder keeps the usual layout and
    // newline.
    if (gmtime_r(&tt, &tmv) == nullptr) {
        return "??? ??? ?? ??:??:?? ????\n";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[tmv.tm_wday % 7],
                  months[tmv.tm_mon % 12], tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec,
                  1900 + tmv.tm_year);
    return buf;
}

int RoundHalfEven(double v) {
    // Infinities go to the matching limit; NaN fails the comparison and gives the minimum.
    if (!std::isfinite(v)) {
        return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    // 2.5 becomes 2 and 3.5 becomes 4. The limits are checked before the cast, which is undefined
    // for values out of range.
    double r = std::nearbyint(v);  // default rounding mode is to nearest, ties to even
    if (r >= 2147483647.0) {
        return std::numeric_limits<int>::max();
    }
    if (r <= -2147483648.0) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(r);
}

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    int64_t p = static_cast<int64_t>(a) * b;
    // Adding half the divisor to the magnitude rounds halves away from zero: 7 * 1 / 2 gives (7 +
    // 1) / 2 = 4, and -7 gives -4. The 64-bit product cannot overflow.
    int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
    bool negative = (p < 0) != (c < 0);
    int64_t ap = p < 0 ? -p : p;
    int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
    int64_t q = (ap + half) / ac;
    int64_t r = negative ? -q : q;
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) {
        // The same -1 can also be a genuine quotient, so callers cannot tell the two apart by
        // value.
        return -1;
    }
    return static_cast<int>(r);
}

int32_t AtoiSaturating(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Capping at each digit keeps the next multiplication in range for text of any length. The
        // cap is one above the positive limit so that -2147483648 remains reachable.
        if (v > 2147483648ll) {
            v = 2147483648ll;
        }
    }
    if (negative) {
        v = -v;
    }
    if (v > std::numeric_limits<int32_t>::max()) {
        v = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(v);
}

void SplitPath(std::string_view path, std::string& drive, std::string& dir, std::string& base,
               std::string& ext) {
    drive.clear();
    if (path.size() >= 2 && path[1] == ':') {
        drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    // The pieces joined together give back the input: "C:\a\b.tar.gz" splits into "C:", "\a\",
    // "b.tar" and ".gz".
    size_t slash = path.find_last_of("\\/");
    std::string_view name = path;
    if (slash == std::string_view::npos) {
        dir.clear();
    } else {
        dir = std::string(path.substr(0, slash + 1));
        name = path.substr(slash + 1);
    }
    size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        base = std::string(name);
        ext.clear();
    } else {
        base = std::string(name.substr(0, dot));
        ext = std::string(name.substr(dot));
    }
}

void ReleaseFreeMemory() {
    // Asks glibc to return unused heap memory to the system, keeping no extra padding at the top.
    malloc_trim(0);
}

}  // namespace plat
