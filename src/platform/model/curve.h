#pragma once
// The kit's curves: values along a path (Curve), smooth 3D paths (Spline) and 2D outlines
// (Outline) for sections, extrusions and profiles. All are plain data, so a model's
// proportions live in tables that are easy to tune.
#include <initializer_list>
#include <vector>

#include "platform/core/math.h"

namespace platform::model {

// A value over t in [0, 1] given by keys, smooth between them without overshoot
// (monotone cubic), flat beyond the first and last key. Curve(1.2f) is a constant.
class Curve {
public:
    struct Key {
        float t;
        float value;
    };
    Curve(float constant = 0) : keys{{0, constant}} {}  // NOLINT: a number reads as a curve
    Curve(std::initializer_list<Key> keyList);
    float operator()(float t) const;
    const std::vector<Key>& Keys() const { return keys; }

private:
    std::vector<Key> keys;      // sorted by t
    std::vector<float> slopes;  // per key, for the monotone cubic
    void Prepare();
};

// A smooth path through its points (centripetal Catmull-Rom, no loops or cusps), evaluated
// by arc length: At(0.5) is half-way along. Fewer than two points give a point.
class Spline {
public:
    Spline() = default;
    Spline(std::vector<Vec3> points, bool closed = false);
    Vec3 At(float t) const;
    Vec3 TangentAt(float t) const;  // unit
    float Length() const { return length; }
    bool Closed() const { return closed; }
    const std::vector<Vec3>& Points() const { return points; }

private:
    Vec3 Raw(int segment, float u) const;  // u in [0, 1] within a segment
    std::vector<Vec3> points;
    bool closed = false;
    // Arc-length table: cumulative length at evenly spaced raw parameters.
    std::vector<float> table;
    float length = 0;
};

// A 2D outline: a closed polygon (sections, extrusions, cross-sections) or an open polyline
// (a ribbon). Orientation does not matter; the kit finds the outside itself.
struct Outline {
    std::vector<Vec2> points;
    bool closed = true;

    static Outline Circle(float radius, int segments = 24);
    static Outline Ellipse(Vec2 radii, int segments = 24);
    static Outline Rect(Vec2 size);
    // A rectangle with rounded corners; radius is clamped to half the shorter side.
    static Outline RoundedRect(Vec2 size, float radius, int cornerSegments = 4);
    // A smooth closed (or open) curve through the given points (Catmull-Rom), with
    // `subdivisions` points per span.
    static Outline Smooth(const std::vector<Vec2>& through, int subdivisions = 6,
                          bool closed = true);

    // Signed area (> 0 counter-clockwise in x right, y up).
    float Area() const;
    Outline& Scale(Vec2 factors);
    Outline& Translate(Vec2 offset);
};

// A smooth profile (radius, height) through the given points, for Revolve: the same curve
// as Outline::Smooth, open, with `subdivisions` points per span.
std::vector<Vec2> SmoothProfile(const std::vector<Vec2>& through, int subdivisions = 6);

}  // namespace platform::model
