/*
 * Supplies runtime helpers with fixed results: random numbers, date text, rounding, scaled
 * division, number parsing and path splitting. The one piece of shared state is the random
 * generator's, which Srand sets and Rand advances without a lock, so a repeatable sequence needs
 * the same calls in the same order.
 */
#include "platform/pure/Crt.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace plat {

namespace {
uint32_t randState = 1;
}  // namespace

void Srand(uint32_t seed) {
    randState = seed;
}

int Rand() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From seed 1 the state
    // becomes 2745024 and the result, its bits 16 to 30, is 41.
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFFu);
}

std::string AsctimeUtc(int64_t t) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Whole days since 1970 and the second within the day, both floored.
    int64_t day = t / 86400, second = t % 86400;
    // Division truncates toward zero, so times before 1970 need this step: t = -1 gives day 0 and
    // second -1, corrected to day -1 and second 86399.
    if (second < 0) {
        second += 86400;
        --day;
    }
    // The proleptic Gregorian date of that day, counted in 400-year eras from March of year 0.
    const int64_t z = day + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // The corrections take out leap days before dividing by 365. For 1970-01-01, dayOfEra is
    // 135080, which gives year 369 of era 4 and day 306 of a year starting in March.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int64_t mday = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const int64_t month = monthFromMarch < 10 ? monthFromMarch + 2 : monthFromMarch - 10;  // 0 = January
    // January and February belong to the year that began the March before, so they need one more:
    // 369 + 1600 + 1 = 1970.
    const int64_t year = yearOfEra + era * 400 + (month < 2 ? 1 : 0);
    // The runtime keeps the year in an int counted from 1900; beyond it there is no date.
    if (year - 1900 > std::numeric_limits<int>::max() || year - 1900 < std::numeric_limits<int>::min()) {
        return "??? ??? ?? ??:??:?? ????\n";
    }
    // day % 7 lies between -6 and 6, so adding 11 keeps the sum positive; day 0 gives 4, Thursday.
    const int64_t weekday = ((day % 7) + 11) % 7;  // 1970-01-01 was a Thursday
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n", days[weekday], months[month],
                  static_cast<int>(mday), static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                  static_cast<int>(second % 60), static_cast<long long>(year));
    return buf;
}

int RoundHalfEven(double v) {
    // NaN fails the comparison and gives the smallest int, as negative infinity does.
    if (!std::isfinite(v)) {
        return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    double r = std::nearbyint(v);  // default rounding mode is to nearest, ties to even
    // Both limits are tested before the cast, because converting a double outside the int range is
    // undefined.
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
    // The division works on 64-bit magnitudes, where even the smallest int can be negated, and the
    // sign returns afterwards. For -7 * 1 / 2: (7 + 1) / 2 = 4, so -4.
    int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
    bool negative = (p < 0) != (c < 0);
    int64_t ap = p < 0 ? -p : p;
    int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
    int64_t q = (ap + half) / ac;
    int64_t r = negative ? -q : q;
    // A quotient outside int also gives -1, which cannot be told from a true result of -1.
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) {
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
        // Clamping at every digit keeps long runs from overflowing. The cap is one above the int32
        // maximum so that -2147483648 survives; a positive value is lowered after the loop.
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

// C:\a.b\save.tar.gz gives C:, \a.b\, save.tar and .gz. The path must not view one of the output
// strings, which are written while it is still being read.
void SplitPath(std::string_view path, std::string& drive, std::string& dir, std::string& base,
               std::string& ext) {
    drive.clear();
    if (path.size() >= 2 && path[1] == ':') {
        drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    size_t slash = path.find_last_of("\\/");
    std::string_view name = path;
    if (slash == std::string_view::npos) {
        dir.clear();
    } else {
        dir = std::string(path.substr(0, slash + 1));
        name = path.substr(slash + 1);
    }
    // Searching only the last part keeps a dot in a folder name from counting. A name such as .cfg
    // has an empty base.
    size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        base = std::string(name);
        ext.clear();
    } else {
        base = std::string(name.substr(0, dot));
        ext = std::string(name.substr(dot));
    }
}

}  // namespace plat
