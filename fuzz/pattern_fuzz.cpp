// Pattern assets ("Patterns/<level>"), any bytes. PatternShape::Parse either refuses the
// text (null, one log line naming the asset) or gives a pattern the scorer can rely on:
// at least two points, transformed points finite and strictly increasing in x; its mesh has
// 2n vertices and 6(n - 1) indices, all in range.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "workshop/pattern_shape.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "pattern invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::ScopedLogCapture log;
    auto shape = game::PatternShape::Parse(text, "Patterns/fuzz");
    if (!shape) {
        Check(log.Lines().size() == 1 && log.Contains("Patterns/fuzz"),
              "a refusal is not one log line naming the asset");
        return 0;
    }
    Check(log.Lines().empty(), "an accepted pattern logged");
    const auto q = shape->TransformedPoints();
    Check(q.size() == shape->points.size() && q.size() >= 2, "fewer than two points");
    for (size_t i = 0; i < q.size(); ++i) {
        Check(std::isfinite(q[i].x) && std::isfinite(q[i].y), "a transformed point not finite");
        if (i) Check(q[i].x > q[i - 1].x, "transformed points not increasing in x");
    }
    Check(!game::PatternShape::Invalid(q), "an accepted pattern is called invalid");
    auto mesh = game::PatternShape::BuildMeshFromShape(*shape);
    Check(mesh->vertices.size() == 2 * q.size(), "mesh vertex count");
    Check(mesh->indices.size() == 6 * (q.size() - 1), "mesh index count");
    for (uint32_t i : mesh->indices) Check(i < mesh->vertices.size(), "mesh index out of range");
    return 0;
}
