#pragma once
#include <cstddef>

// Whether every row of a table stands at its own id, so that indexing the table by id reads the
// row meant. For the tables of the game's identities, checked where they are written.
template <typename Row, size_t N>
constexpr bool RowsInIdOrder(const Row (&rows)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (static_cast<size_t>(rows[i].id) != i) {
            return false;
        }
    }
    return true;
}

template <typename Row, size_t N>
constexpr size_t RowCount(const Row (&)[N]) {
    return N;
}
