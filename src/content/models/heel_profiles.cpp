#include "content/models/heel_profiles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace content::models {

namespace {

// Fritsch-Carlson: a cubic through the stations whose slopes are limited so that it
// never leaves the range of two neighbouring stations.
float Monotone(const std::vector<HeelStation>& st, float HeelStation::*field, float s) {
    const size_t n = st.size();
    if (n == 0) return 0;
    if (n == 1 || s <= st.front().s) return st.front().*field;
    if (s >= st.back().s) return st.back().*field;
    size_t k = 0;
    while (k + 2 < n && s > st[k + 1].s) ++k;
    auto slope = [&](size_t i) {
        return (st[i + 1].*field - st[i].*field) / (st[i + 1].s - st[i].s);
    };
    auto tangent = [&](size_t i) {
        if (i == 0) return slope(0);
        if (i == n - 1) return slope(n - 2);
        const float a = slope(i - 1), b = slope(i);
        if (a * b <= 0) return 0.f;
        return 2.f / (1.f / a + 1.f / b);  // harmonic mean keeps it monotone
    };
    const float h = st[k + 1].s - st[k].s;
    const float t = (s - st[k].s) / h;
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * st[k].*field + (t3 - 2 * t2 + t) * h * tangent(k) +
           (-2 * t3 + 3 * t2) * st[k + 1].*field + (t3 - t2) * h * tangent(k + 1);
}

const HeelProfile kProfiles[kShoeModelCount] = {
    // A stiletto: a broad seat whose back sweeps in fast to a pencil-thin tip.
    {"pump stiletto",
     0.095f,
     {{0.00f, 0.0170f, 0.0120f, 0.0140f},
      {0.15f, 0.0122f, 0.0100f, 0.0110f},
      {0.32f, 0.0086f, 0.0084f, 0.0084f},
      {0.52f, 0.0062f, 0.0068f, 0.0062f},
      {0.72f, 0.0047f, 0.0055f, 0.0049f},
      {0.88f, 0.0041f, 0.0048f, 0.0044f},
      {1.00f, 0.0040f, 0.0046f, 0.0042f}}},
    // A slim, nearly straight taper.
    {"sandal slim heel",
     0.085f,
     {{0.00f, 0.0125f, 0.0092f, 0.0112f},
      {0.25f, 0.0098f, 0.0080f, 0.0092f},
      {0.50f, 0.0078f, 0.0068f, 0.0074f},
      {0.75f, 0.0063f, 0.0058f, 0.0061f},
      {1.00f, 0.0054f, 0.0051f, 0.0053f}}},
    // A block heel that narrows a little and flares again at the ground.
    {"platform block heel",
     0.075f,
     {{0.00f, 0.0210f, 0.0160f, 0.0190f},
      {0.20f, 0.0182f, 0.0146f, 0.0170f},
      {0.45f, 0.0157f, 0.0131f, 0.0151f},
      {0.70f, 0.0144f, 0.0122f, 0.0140f},
      {0.88f, 0.0143f, 0.0124f, 0.0141f},
      {1.00f, 0.0150f, 0.0131f, 0.0147f}}},
};

}  // namespace

float HeelProfile::BackAt(float s) const {
    return Monotone(stations, &HeelStation::back, s);
}
float HeelProfile::FrontAt(float s) const {
    return Monotone(stations, &HeelStation::front, s);
}
float HeelProfile::SideAt(float s) const {
    return Monotone(stations, &HeelStation::side, s);
}

float HeelProfile::MaxHalfWidth() const {
    float m = 0;
    for (const HeelStation& st : stations) m = std::max({m, st.back, st.front});
    return m;
}

const HeelProfile& HeelProfileOf(int model) {
    if (model < 1 || model > kShoeModelCount) {
        platform::Log("HeelProfileOf: no shoe model " + std::to_string(model) + "; model 1");
        return kProfiles[0];
    }
    return kProfiles[model - 1];
}

}  // namespace content::models
