/*
 * Holds the fixed table of heel outlines and hands out its rows by shoe model number, so callers
 * share one set of curves. A lookup returns a reference into the table, not a copy, and a number
 * out of range still yields a usable profile.
 */
#include "content/models/heel_profiles.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace content::models {

namespace {

// Row order is the model number less one. The three curves in each row are filled by position as
// back, front, side; they share a type, so swapping them would still compile.
const HeelProfile kProfiles[kShoeModelCount] = {
    // A stiletto: a broad seat whose back sweeps in fast to a pencil-thin tip.
    {"pump stiletto",
     0.095f,
     {{0, 0.0170f},
      {0.15f, 0.0122f},
      {0.32f, 0.0086f},
      {0.52f, 0.0062f},
      {0.72f, 0.0047f},
      {0.88f, 0.0041f},
      {1, 0.0040f}},
     {{0, 0.0120f},
      {0.15f, 0.0100f},
      {0.32f, 0.0084f},
      {0.52f, 0.0068f},
      {0.72f, 0.0055f},
      {0.88f, 0.0048f},
      {1, 0.0046f}},
     {{0, 0.0140f},
      {0.15f, 0.0110f},
      {0.32f, 0.0084f},
      {0.52f, 0.0062f},
      {0.72f, 0.0049f},
      {0.88f, 0.0044f},
      {1, 0.0042f}}},
    // A slim, nearly straight taper.
    {"sandal slim heel",
     0.085f,
     {{0, 0.0125f}, {0.25f, 0.0098f}, {0.5f, 0.0078f}, {0.75f, 0.0063f}, {1, 0.0054f}},
     {{0, 0.0092f}, {0.25f, 0.0080f}, {0.5f, 0.0068f}, {0.75f, 0.0058f}, {1, 0.0051f}},
     {{0, 0.0112f}, {0.25f, 0.0092f}, {0.5f, 0.0074f}, {0.75f, 0.0061f}, {1, 0.0053f}}},
    // A block heel that narrows a little and flares again at the ground.
    {"platform block heel",
     0.075f,
     {{0, 0.0210f},
      {0.2f, 0.0182f},
      {0.45f, 0.0157f},
      {0.7f, 0.0144f},
      {0.88f, 0.0143f},
      {1, 0.0150f}},
     {{0, 0.0160f},
      {0.2f, 0.0146f},
      {0.45f, 0.0131f},
      {0.7f, 0.0122f},
      {0.88f, 0.0124f},
      {1, 0.0131f}},
     {{0, 0.0190f},
      {0.2f, 0.0170f},
      {0.45f, 0.0151f},
      {0.7f, 0.0140f},
      {0.88f, 0.0141f},
      {1, 0.0147f}}},
};

}  // namespace

// Checking keys alone is enough because the curves never overshoot a station. The side curve is
// left out; the stiletto gives 0.0170, from its back at the seat.
float HeelProfile::MaxHalfWidth() const {
    float m = 0;
    for (const platform::model::Curve* c : {&back, &front})
        for (const auto& key : c->Keys()) m = std::max(m, key.value);
    return m;
}

const HeelProfile& HeelProfileOf(int model) {
    // Numbers start at 1, so 0 must be caught here or it would index row -1.
    if (model < 1 || model > kShoeModelCount) {
        platform::Log("HeelProfileOf: no shoe model " + std::to_string(model) + "; model 1");
        return kProfiles[0];
    }
    return kProfiles[model - 1];
}

}  // namespace content::models
