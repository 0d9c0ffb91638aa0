/*
 * Fills sine and cosine tables for a full turn on request and caches them by segment count. All
 * access goes through State, which also ties the cache to the process reset; that reset clears it,
 * so references and pointers handed out earlier must not be used afterwards.
 */
#include "lathe/sin_cos_table.h"

#include <cmath>
#include <map>
#include <string>

#include "platform/core/log.h"
#include "platform/core/process.h"

namespace game {

namespace {

struct TableState {
    std::map<int, SinCosTable::Values> tables;  // node-based: references stay valid
    // Shared answer for refused counts: segments stays 0 and both arrays have no entries to index.
    SinCosTable::Values empty;
};

TableState& State() {
    static TableState state;
    static bool registered = false;
    if (!registered) {
        registered = true;
        platform::AddProcessReset(&state, [] {
            state.tables.clear();
            registered = false;  // the reset list is emptied with each reset
        });
    }
    return state;
}

}  // namespace

const SinCosTable::Values& SinCosTable::Calculate(int n) {
    TableState& s = State();
    if (n < 1) {
        platform::Log("SinCosTable: segment count " + std::to_string(n) + " refused");
        return s.empty;
    }
    auto it = s.tables.find(n);
    if (it != s.tables.end()) return it->second;
    Values& v = s.tables[n];
    v.segments = n;
    v.sinValues.resize(static_cast<size_t>(n) + 1);
    v.cosValues.resize(static_cast<size_t>(n) + 1);
    // For n = 4 the step is about 1.5708 and entries 0 to 4 are filled; entry 4 holds the sine of
    // 6.2831855, about 1.7e-7, so the seam matches entry 0 only nearly.
    const float step = 6.2831855f / static_cast<float>(n);
    for (int j = 0; j <= n; ++j) {
        // The angle in single precision, its sine in double rounded back.
        const double a = static_cast<double>(step * static_cast<float>(j));
        v.sinValues[static_cast<size_t>(j)] = static_cast<float>(std::sin(a));
        v.cosValues[static_cast<size_t>(j)] = static_cast<float>(std::cos(a));
    }
    return v;
}

const SinCosTable::Values* SinCosTable::Find(int n) {
    TableState& s = State();
    auto it = s.tables.find(n);
    return it == s.tables.end() ? nullptr : &it->second;
}

bool SinCosTable::Calculated() {
    return !State().tables.empty();
}

}  // namespace game
