#pragma once
// Kit-internal: a Field tree flattened into a postfix program of primitives (with their
// world-to-local transforms) and combining steps, evaluated many times by the mesher.
#include <string>
#include <vector>

#include "platform/model/field.h"

namespace platform::model {

struct Field::Node {
    enum class Kind {
        Sphere,
        Ellipsoid,
        RoundCone,
        Box,
        Cone,
        Torus,
        Union,
        Subtract,
        Intersect,
        Transform,
        Name,
        Tint
    };
    Kind kind = Kind::Sphere;
    Vec4 a{0}, b{0};          // primitive parameters
    float blend = 0;          // combinations
    Mat4 matrix{1};           // Transform: local to parent
    float distanceScale = 1;  // Transform: how distances grow from local to parent
    std::string name;         // Name
    Color color;              // Tint
    std::vector<std::shared_ptr<const Node>> children;
};

namespace detail {

struct Primitive {
    Field::Node::Kind kind;
    Vec4 a, b;
    glm::mat3 linear;  // world to local
    Vec3 offset;
    float distanceScale;
    uint16_t group;
    Color color;
};

class FieldProgram {
public:
    struct Step {
        enum class Op { Push, Union, Subtract, Intersect } op;
        int primitive;
        float blend;
    };
    using Steps = std::vector<Step>;

    explicit FieldProgram(const Field& field);
    bool Empty() const { return primitives.empty(); }
    const Steps& AllSteps() const { return steps; }
    float Eval(Vec3 p) const { return Eval(p, steps); }
    float Eval(Vec3 p, const Steps& program) const;
    // Distance, plus each primitive's share of the surface at p in weights (one per
    // primitive, summing to 1).
    float EvalShares(Vec3 p, const Steps& program, std::vector<float>& weights) const;
    Vec3 Gradient(Vec3 p, float step, const Steps& program) const;
    Vec3 Gradient(Vec3 p, float step) const { return Gradient(p, step, steps); }

    // The steps that still matter within radius of centre: a primitive that stays a
    // blend radius clear of what it is combined with leaves the result untouched there,
    // so it is dropped (the same distances, colours and shares, for a fraction of the
    // work). range gets bounds of the distance over the region (lo > 0 or hi < 0: the
    // surface does not pass through it).
    Steps Specialise(Vec3 centre, float radius, Vec2* range) const;

    // World bounds that hold the whole solid.
    Vec3 boundsMin{0}, boundsMax{0};
    std::vector<Primitive> primitives;
    std::vector<std::string> groups;  // groups[0] is "" (unnamed)
    bool named = false;
    bool tinted = false;

private:
    Steps steps;
    size_t depth = 0;
};

float PrimitiveDistance(const Primitive& p, Vec3 world);

}  // namespace detail
}  // namespace platform::model
