#include "workshop/accuracy_evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lathe/turning_controller.h"
#include "platform/core/node.h"
#include "workshop/pattern_shape.h"
#include "workshop/play_system.h"

namespace game {

namespace {

using platform::Vec2;

bool RunsForward(const std::vector<Vec2>& line) {
    for (size_t i = 1; i < line.size(); ++i)
        if (line[i].x < line[i - 1].x) return false;
    return true;
}

// Adds, for every point of `from` strictly inside the x-range of `along`, its score against
// the height of `along` there. The segment search only moves forward.
float Pass(const std::vector<Vec2>& from, const std::vector<Vec2>& along, float thresold) {
    float sum = 0;
    if (along.size() < 2) return sum;
    const float x0 = along.front().x, x1 = along.back().x;
    size_t seg = 0;  // segment (seg, seg + 1) of `along`
    for (const Vec2& p : from) {
        if (!(p.x > x0) || !(p.x < x1)) continue;
        while (seg + 2 < along.size() && !(along[seg].x <= p.x && p.x <= along[seg + 1].x)) ++seg;
        const Vec2 a = along[seg], b = along[seg + 1];
        float h;
        if (b.x > a.x) {
            const float t = (p.x - a.x) / (b.x - a.x);
            h = a.y + (b.y - a.y) * t;
        } else {
            h = std::max(a.y, b.y);  // a vertical step: its outer end
        }
        // A step exactly at p.x: the outermost of the points that share this x.
        if (p.x == b.x)
            for (size_t k = seg + 1; k < along.size() && along[k].x == p.x; ++k)
                h = std::max(h, along[k].y);
        sum += 1.f - std::abs(p.y - h) / thresold;
    }
    return sum;
}

}  // namespace

std::vector<Vec2> AccuracyEvaluator::OuterOutline(const std::vector<Vec2>& profile) {
    if (profile.size() < 2 || RunsForward(profile)) return profile;
    // The profile is part of a simple polygon: its segments do not cross, so between two
    // neighbouring vertex x values the outermost segment stays the same one and the outline
    // is exact with a point at every vertex x (two where it steps). Quadratic, but only a
    // profile with an undercut takes this path, once per evaluation.
    std::vector<float> xs;
    xs.reserve(profile.size());
    for (const Vec2& p : profile) xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    constexpr float kNone = -std::numeric_limits<float>::infinity();
    std::vector<Vec2> out;
    auto push = [&out](float x, float y) {
        if (y == kNone) return;
        if (!out.empty() && out.back().x == x && out.back().y == y) return;
        out.emplace_back(x, y);
    };
    for (float x : xs) {
        float left = kNone, at = kNone, right = kNone;
        for (size_t i = 0; i + 1 < profile.size(); ++i) {
            const Vec2 a = profile[i], b = profile[i + 1];
            const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
            if (x < lo || x > hi) continue;
            if (lo == hi) {
                at = std::max(at, std::max(a.y, b.y));
                continue;
            }
            const float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            at = std::max(at, y);
            if (x > lo) left = std::max(left, y);
            if (x < hi) right = std::max(right, y);
        }
        // Coming from the left, the outline's value at x itself (a step's outer end), then
        // leaving to the right.
        push(x, left);
        push(x, at);
        push(x, right);
    }
    return out;
}

float AccuracyEvaluator::CalculateAccuracy(const std::vector<Vec2>& src,
                                           const std::vector<Vec2>& dst, float thresold) {
    const std::vector<Vec2> outline = OuterOutline(src);
    const size_t count = outline.size() + dst.size();
    if (count == 0 || thresold <= 0) return 0;
    const float sum = Pass(outline, dst, thresold) + Pass(dst, outline, thresold);
    return sum / static_cast<float>(count);
}

float AccuracyEvaluator::CalculateAccuracy() {
    std::shared_ptr<const PatternShape> pattern = PatternShape::Current();
    if (!pattern) return 0;
    PlaySystem* system = PlaySystem::Instance();
    platform::Node* target = system ? system->targetGo.Get() : nullptr;
    TurningController* controller = target ? target->GetComponent<TurningController>() : nullptr;
    if (!controller) return 0;
    const std::optional<std::vector<Vec2>> src = controller->Points();
    if (!src || src->size() < 2) return 0;
    const std::vector<Vec2> dst = pattern->TransformedPoints();
    if (dst.size() < 2) return 0;
    return CalculateAccuracy(*src, dst, 10);
}

}  // namespace game
