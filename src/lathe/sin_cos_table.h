#pragma once
// Process-wide ring angles for the revolved mesh: sin and cos of j * 2pi / n, j = 0..n
// (entry n repeats angle 2pi, the seam). One table per segment count asked for, each
// built once and kept for the process: a builder never reads another count's table.
#include <cstddef>
#include <vector>

namespace game {

class SinCosTable {
public:
    struct Values {
        int segments = 0;
        std::vector<float> sinValues;  // segments + 1 entries
        std::vector<float> cosValues;
        float GetSinValue(int idx) const { return sinValues[static_cast<std::size_t>(idx)]; }
        float GetCosValue(int idx) const { return cosValues[static_cast<std::size_t>(idx)]; }
    };

    // Builds the table for n segments unless it exists; the reference stays valid until
    // the process state is reset. n below 1 is refused (logged) and gives an empty table.
    static const Values& Calculate(int n);
    // The table for n, or null when Calculate(n) has not run.
    static const Values* Find(int n);
    // True once any table was built.
    static bool Calculated();
};

}  // namespace game
