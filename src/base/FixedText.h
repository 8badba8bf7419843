#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

// The game keeps its names and texts in fixed-size character fields (they are saved as they
// are). Every write into one goes through here: the text is cut to fit, the rest zero-filled.
template <size_t N>
void CopyBounded(char (&field)[N], std::string_view text) {
    static_assert(N > 0);
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    if (n > 0) {
        std::memcpy(field, text.data(), n);
    }
    std::memset(field + n, 0, N - n);
}

// The text of a field that may lack its NUL.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}
