// Field building (the tree) and the flattened program the mesher evaluates. Distances are
// the usual closed forms for rounded primitives; smooth blends are the polynomial smooth
// minimum, whose blend factor also gives each side's share of the surface.
#include <algorithm>
#include <cmath>

#include "platform/model/field_program.h"

namespace platform::model {
namespace {

using Kind = Field::Node::Kind;

// Builds a leaf. What a and b hold depends on the kind, and LocalBounds and PrimitiveDistance must
// read them in the same layout.
Field Make(Kind kind, Vec4 a, Vec4 b = Vec4(0)) {
    auto n = std::make_shared<Field::Node>();
    n->kind = kind;
    n->a = a;
    n->b = b;
    return Field(n);
}

// An empty field stays empty and n is dropped, so a wrapping node always has a child for the walk
// in FieldProgram to follow.
Field Wrap(const Field& f, std::shared_ptr<Field::Node> n) {
    if (f.Empty()) return f;
    n->children.push_back(f.Root());
    return Field(n);
}

// Empty operands are settled here, so an operator node always has two children: a union returns
// the other side, an intersection becomes empty, and a subtraction returns its first operand. A
// negative blend counts as 0, a hard edge.
Field Combine(Kind kind, const Field& a, const Field& b, float blend) {
    if (a.Empty()) return kind == Kind::Union ? b : (kind == Kind::Subtract ? a : Field());
    if (b.Empty()) return kind == Kind::Intersect ? Field() : a;
    auto n = std::make_shared<Field::Node>();
    n->kind = kind;
    n->blend = std::max(blend, 0.f);
    n->children = {a.Root(), b.Root()};
    return Field(n);
}

float Length2(Vec3 v) {
    return glm::dot(v, v);
}

}  // namespace

// --- building ---

Field Field::Moved(Vec3 offset) const {
    auto n = std::make_shared<Node>();
    n->kind = Kind::Transform;
    n->matrix = glm::translate(Mat4(1), offset);
    return Wrap(*this, n);
}

Field Field::Turned(Vec3 eulerDegrees) const {
    auto n = std::make_shared<Node>();
    n->kind = Kind::Transform;
    n->matrix = glm::mat4_cast(EulerToQuat(eulerDegrees));
    return Wrap(*this, n);
}

Field Field::Scaled(float factor) const {
    return Scaled(Vec3(factor));
}

Field Field::Scaled(Vec3 factors) const {
    // Dropping the sign means a negative factor does not mirror, and the floor keeps the matrix
    // invertible for FieldProgram. Factors (-2, 1, 0.5) become (2, 1, 0.5) with a distanceScale of
    // 0.5.
    factors = glm::max(glm::abs(factors), Vec3(1e-6f));
    auto n = std::make_shared<Node>();
    n->kind = Kind::Transform;
    n->matrix = glm::scale(Mat4(1), factors);
    // The smallest factor keeps the distance a lower bound, so the mesher skips safely.
    n->distanceScale = std::min({factors.x, factors.y, factors.z});
    return Wrap(*this, n);
}

Field Field::Named(std::string group) const {
    auto n = std::make_shared<Node>();
    n->kind = Kind::Name;
    n->name = std::move(group);
    return Wrap(*this, n);
}

Field Field::Tinted(Color color) const {
    auto n = std::make_shared<Node>();
    n->kind = Kind::Tint;
    n->color = color;
    return Wrap(*this, n);
}

// Flattens the whole tree on each call, so many samples of one field are cheaper through a single
// FieldProgram.
float Field::Distance(Vec3 p) const {
    detail::FieldProgram program(*this);
    return program.Eval(p);
}

Field Sphere(float radius) {
    return Make(Kind::Sphere, Vec4(std::max(radius, 0.f)));
}

Field Ellipsoid(Vec3 radii) {
    // The floor matters because PrimitiveDistance divides by the radii and their squares.
    return Make(Kind::Ellipsoid, Vec4(glm::max(radii, Vec3(1e-6f)), 0));
}

Field Capsule(Vec3 a, Vec3 b, float radius) {
    return Capsule(a, b, radius, radius);
}

Field Capsule(Vec3 a, Vec3 b, float radiusA, float radiusB) {
    return Make(Kind::RoundCone, Vec4(a, std::max(radiusA, 0.f)), Vec4(b, std::max(radiusB, 0.f)));
}

Field RoundedBox(Vec3 size, float rounding) {
    Vec3 half = glm::max(size * 0.5f, Vec3(1e-6f));
    // Rounding stops at the smallest half extent, so the inner box that PrimitiveDistance grows
    // back never turns inside out. Size (2, 1, 4) with rounding 0.8 gets 0.5.
    float r = std::clamp(rounding, 0.f, std::min({half.x, half.y, half.z}));
    return Make(Kind::Box, Vec4(half, r));
}

Field Cone(float height, float bottomRadius, float topRadius, float rounding) {
    float h = std::max(height, 1e-6f) / 2;
    float r = std::clamp(rounding, 0.f, std::min(h, std::max(bottomRadius, topRadius)));
    // The axis is y with the origin at mid-height; a.x is the half height, the bottom radius
    // applies at -y and the top radius at +y.
    return Make(Kind::Cone, Vec4(h, std::max(bottomRadius, 0.f), std::max(topRadius, 0.f), r));
}

Field Cylinder(float height, float radius, float rounding) {
    return Cone(height, radius, radius, rounding);
}

Field Torus(float ringRadius, float tubeRadius) {
    return Make(Kind::Torus, Vec4(std::max(ringRadius, 0.f), std::max(tubeRadius, 0.f), 0, 0));
}

Field Union(const Field& a, const Field& b, float blend) {
    return Combine(Kind::Union, a, b, blend);
}

// Folds to the left, so a list of primitives never needs more than two values on the evaluation
// stack. The first field passes through unchanged, and an empty list gives an empty field. With a
// blend above 0 the order of the list can change the shape.
Field Union(const std::vector<Field>& fields, float blend) {
    Field out;
    for (const Field& f : fields) out = Union(out, f, blend);
    return out;
}

Field Subtract(const Field& from, const Field& cut, float blend) {
    return Combine(Kind::Subtract, from, cut, blend);
}

Field Intersect(const Field& a, const Field& b, float blend) {
    return Combine(Kind::Intersect, a, b, blend);
}

// --- the program ---
namespace detail {
namespace {

// What a node inherits from its ancestors. The walk passes it by value, so a change made for one
// subtree never reaches its siblings.
struct Context {
    Mat4 toWorld{1};
    float distanceScale = 1;
    uint16_t group = 0;
    Color color = Color::White();
};

// Starts inside out, so the first point merged by min and max sets both ends, and an intersection
// without overlap shows up as not Valid.
struct Box {
    Vec3 lo{INFINITY}, hi{-INFINITY};
    bool Valid() const { return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z; }
};

// Bounds in the primitive's own space, before any transform. The rounding of boxes and cones needs
// no margin because it is taken from inside their size.
Box LocalBounds(const Field::Node& n) {
    switch (n.kind) {
        case Kind::Sphere:
            return {Vec3(-n.a.x), Vec3(n.a.x)};
        case Kind::Ellipsoid:
            return {-Vec3(n.a), Vec3(n.a)};
        case Kind::RoundCone: {
            // Uses the larger radius at both ends, which may be loose but never cuts the shape.
            float r = std::max(n.a.w, n.b.w);
            return {glm::min(Vec3(n.a), Vec3(n.b)) - r, glm::max(Vec3(n.a), Vec3(n.b)) + r};
        }
        case Kind::Box:
            return {-Vec3(n.a), Vec3(n.a)};
        case Kind::Cone: {
            float r = std::max(n.a.y, n.a.z);
            return {Vec3(-r, -n.a.x, -r), Vec3(r, n.a.x, r)};
        }
        case Kind::Torus: {
            float r = n.a.x + n.a.y;
            return {Vec3(-r, -n.a.y, -r), Vec3(r, n.a.y, r)};
        }
        default:
            return {};
    }
}

}  // namespace

// Takes the world point into the primitive's space, measures there, then scales the result back.
// Under uneven scaling this underestimates: a unit sphere scaled by (2, 1, 1) seen from x = 4 is
// measured at local x = 2 and gives 1, though the surface is 2 away.
float PrimitiveDistance(const Primitive& prim, Vec3 world) {
    const Vec3 p = prim.linear * world + prim.offset;
    const Vec4& a = prim.a;
    const Vec4& b = prim.b;
    float d = 0;
    switch (prim.kind) {
        case Kind::Sphere:
            d = glm::length(p) - a.x;
            break;
        case Kind::Ellipsoid: {
            Vec3 r(a);
            // An estimate, exact along the axes: k0 is 1 on the surface, and dividing by k1 turns
            // the excess into a length. Radii (2, 1, 1) at x = 4 give k0 = 2, k1 = 1 and d = 2. At
            // the centre k1 vanishes, so the smallest radius stands in.
            float k0 = glm::length(p / r), k1 = glm::length(p / (r * r));
            d = k1 > 1e-12f ? k0 * (k0 - 1) / k1 : -std::min({r.x, r.y, r.z});
            break;
        }
        case Kind::RoundCone: {
            // Two spheres joined by their common tangent cone.
            const Vec3 pa = Vec3(a), pb = Vec3(b);
            const float r1 = a.w, r2 = b.w;
            const Vec3 ba = pb - pa;
            const float l2 = glm::dot(ba, ba);
            const float rr = r1 - r2;
            // Also catches coincident ends, so below this l2 is safe to divide by and a2 is
            // positive.
            if (l2 <= rr * rr + 1e-12f) {  // one sphere holds the other
                d = r1 >= r2 ? glm::length(p - pa) - r1 : glm::length(p - pb) - r2;
                break;
            }
            const float a2 = l2 - rr * rr, il2 = 1 / l2;
            const Vec3 q = p - pa;
            const float y = glm::dot(q, ba), z = y - l2;
            // Squared distances across the axis and along it from each end, all carrying a factor
            // of l2 squared; this saves divisions until il2 removes it after the root.
            const float x2 = Length2(q * l2 - ba * y), y2 = y * y * l2, z2 = z * z * l2;
            const float k = (rr > 0 ? 1.f : rr < 0 ? -1.f : 0.f) * rr * rr * x2;
            // Picks the sphere at b, the sphere at a, or the cone between them, according to where
            // the tangent circles lie. With ends (0, 0, 0) and (0, 2, 0), both radii 1, the point
            // (3, 1, 0) has k = 0 and fails both tests, so the cone branch gives 12 / 4 - 1 = 2.
            if ((z > 0 ? 1.f : z < 0 ? -1.f : 0.f) * a2 * z2 > k)
                d = std::sqrt(x2 + z2) * il2 - r2;
            else if ((y > 0 ? 1.f : y < 0 ? -1.f : 0.f) * a2 * y2 < k)
                d = std::sqrt(x2 + y2) * il2 - r1;
            else
                d = (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r1;
            break;
        }
        case Kind::Box: {
            // The box is shrunk by its rounding and the final subtraction grows it back. Half size
            // 1 with rounding 0.2 at (2, 0, 0) gives q.x = 1.2 and d = 1.2 - 0.2 = 1. The min term
            // is nonzero only inside the shrunk box.
            Vec3 q = glm::abs(p) - Vec3(a) + a.w;
            d = glm::length(glm::max(q, Vec3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.f) - a.w;
            break;
        }
        case Kind::Cone: {
            // A capped cone shrunk by the rounding, then grown back round.
            const float r = a.w, h = a.x - r;
            const float r1 = std::max(a.y - r, 0.f), r2 = std::max(a.z - r, 0.f);
            Vec2 q(std::sqrt(p.x * p.x + p.z * p.z), p.y);
            // Works in the half plane of radius and height: k1 is the top rim and k1 - k2 the
            // bottom rim.
            Vec2 k1(r2, h), k2(r2 - r1, 2 * h);
            Vec2 ca(q.x - std::min(q.x, q.y < 0 ? r1 : r2), std::abs(q.y) - h);
            // t runs from 0 at the top rim to 1 at the bottom one. The floor on the divisor covers
            // a core of no height with equal radii, which full rounding can produce.
            float t =
                std::clamp(glm::dot(k1 - q, k2) / std::max(glm::dot(k2, k2), 1e-12f), 0.f, 1.f);
            Vec2 cb = q - k1 + k2 * t;
            // ca is the offset from the nearer cap and cb from the slanted side; the point is
            // inside only when it is within both.
            float s = (cb.x < 0 && ca.y < 0) ? -1.f : 1.f;
            d = s * std::sqrt(std::min(glm::dot(ca, ca), glm::dot(cb, cb))) - r;
            break;
        }
        case Kind::Torus: {
            // Reduces the torus to a circle at distance a.x from the y axis, so the ring lies in
            // the xz plane.
            Vec2 q(std::sqrt(p.x * p.x + p.z * p.z) - a.x, p.y);
            d = glm::length(q) - a.y;
            break;
        }
        default:
            break;
    }
    return d * prim.distanceScale;
}

FieldProgram::FieldProgram(const Field& field) {
    // Context starts at group 0, so that index must exist even when no Name node is met.
    groups.push_back("");
    if (field.Empty()) return;
    std::vector<Box> boxStack;
    size_t live = 0;
    // Depth-first, emitting postfix steps; bounds follow the same shape.
    auto walk = [&](auto& self, const Field::Node& n, Context ctx) -> void {
        switch (n.kind) {
            case Kind::Transform:
                // Multiplying on the right applies the inner transform first: a field moved by 1
                // in x and then scaled by 2 ends up at x = 2.
                ctx.toWorld = ctx.toWorld * n.matrix;
                ctx.distanceScale *= n.distanceScale;
                self(self, *n.children[0], ctx);
                return;
            case Kind::Name: {
                named = true;
                // Equal names share one index, so separate parts of the tree can belong to the
                // same group.
                auto it = std::find(groups.begin(), groups.end(), n.name);
                if (it == groups.end()) {
                    groups.push_back(n.name);
                    it = groups.end() - 1;
                }
                ctx.group = static_cast<uint16_t>(it - groups.begin());
                self(self, *n.children[0], ctx);
                return;
            }
            case Kind::Tint:
                tinted = true;
                // Replaces any colour from further up, so the Tint nearest the primitive wins;
                // group indices behave alike.
                ctx.color = n.color;
                self(self, *n.children[0], ctx);
                return;
            case Kind::Union:
            case Kind::Subtract:
            case Kind::Intersect: {
                // The first child must be emitted first: evaluation takes the top of the stack as
                // the second operand, and Subtract is not symmetric.
                self(self, *n.children[0], ctx);
                self(self, *n.children[1], ctx);
                Box bb = boxStack.back();
                boxStack.pop_back();
                Box& ab = boxStack.back();
                if (n.kind == Kind::Union) {
                    // A smooth union swells the hard one by at most a quarter of the blend.
                    ab.lo = glm::min(ab.lo, bb.lo) - n.blend / 4;
                    ab.hi = glm::max(ab.hi, bb.hi) + n.blend / 4;
                } else if (n.kind == Kind::Intersect) {
                    // A smooth maximum is never below the hard one, so blending only shrinks the
                    // solid and no margin is needed. Subtract keeps the first box for the same
                    // reason.
                    ab.lo = glm::max(ab.lo, bb.lo);
                    ab.hi = glm::min(ab.hi, bb.hi);
                }
                steps.push_back({n.kind == Kind::Union      ? Step::Op::Union
                                 : n.kind == Kind::Subtract ? Step::Op::Subtract
                                                            : Step::Op::Intersect,
                                 -1, n.blend});
                --live;
                return;
            }
            default: {
                Primitive prim;
                prim.kind = n.kind;
                prim.a = n.a;
                prim.b = n.b;
                // PrimitiveDistance goes from world to local, the opposite of toWorld, so the
                // inverse is taken once here and not per sample.
                const Mat4 inv = glm::inverse(ctx.toWorld);
                prim.linear = glm::mat3(inv);
                prim.offset = Vec3(inv[3]);
                prim.distanceScale = ctx.distanceScale;
                prim.group = ctx.group;
                prim.color = ctx.color;
                steps.push_back({Step::Op::Push, static_cast<int>(primitives.size()), 0});
                primitives.push_back(prim);
                // depth keeps the peak number of pending values and sizes the stacks of the
                // evaluators. A union of two unions of two primitives peaks at 3: one finished
                // result plus the second pair.
                depth = std::max(depth, ++live);
                Box local = LocalBounds(n), world;
                // The bits of c choose low or high per axis, so c = 5 takes hi.x, lo.y and hi.z.
                // All eight corners are needed because a rotation can make any of them extreme.
                for (int c = 0; c < 8; ++c) {
                    Vec3 corner((c & 1) ? local.hi.x : local.lo.x,
                                (c & 2) ? local.hi.y : local.lo.y,
                                (c & 4) ? local.hi.z : local.lo.z);
                    Vec3 w = TransformPoint(ctx.toWorld, corner);
                    world.lo = glm::min(world.lo, w);
                    world.hi = glm::max(world.hi, w);
                }
                boxStack.push_back(world);
                return;
            }
        }
    };
    walk(walk, *field.Root(), Context{});
    // Only the root's box decides. When it is inside out, clearing the steps makes Eval return
    // INFINITY everywhere.
    if (!boxStack.empty() && boxStack.back().Valid()) {
        boundsMin = boxStack.back().lo;
        boundsMax = boxStack.back().hi;
    } else {
        primitives.clear();  // an intersection of things that do not meet: nothing
        steps.clear();
    }
}

namespace {

// Polynomial smooth minimum: the blended distance and the share of a (1 = all a).
inline float SmoothMin(float a, float b, float k, float& shareA) {
    if (k <= 0) {
        shareA = a <= b ? 1.f : 0.f;
        return std::min(a, b);
    }
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
    shareA = h;
    return b + (a - b) * h - k * h * (1 - h);
}

// The mirror of SmoothMin: the blend adds up to k / 4 above the larger input, and shareA reaches 1
// when a exceeds b by k.
inline float SmoothMax(float a, float b, float k, float& shareA) {
    if (k <= 0) {
        shareA = a >= b ? 1.f : 0.f;
        return std::max(a, b);
    }
    float h = std::clamp(0.5f - 0.5f * (b - a) / k, 0.f, 1.f);
    shareA = h;
    return b + (a - b) * h + k * h * (1 - h);
}

}  // namespace

// Runs postfix steps, either the full list or one cut down by Specialise. Primitive indices refer
// to this object's array, so a program must not be used with another FieldProgram.
float FieldProgram::Eval(Vec3 p, const Steps& program) const {
    if (program.empty()) return INFINITY;
    // A program of one step can only be a Push, so the stack is not needed.
    if (program.size() == 1) return PrimitiveDistance(primitives[program[0].primitive], p);
    // Trees folded into long unions stay shallow; only a deep tree needs the heap.
    constexpr size_t kInline = 32;
    float inlineStack[kInline];
    std::vector<float> heap;
    float* stack = inlineStack;
    if (depth > kInline) {
        heap.resize(depth);
        stack = heap.data();
    }
    stack[0] = INFINITY;
    size_t top = 0;
    float share;
    for (const Step& s : program) {
        switch (s.op) {
            case Step::Op::Push:
                stack[top++] = PrimitiveDistance(primitives[s.primitive], p);
                break;
            case Step::Op::Union:
                --top;
                // After the decrement, top indexes the second operand and top - 1 the first, which
                // the result overwrites.
                stack[top - 1] = SmoothMin(stack[top - 1], stack[top], s.blend, share);
                break;
            case Step::Op::Subtract:
                --top;
                // Negating the cut swaps its inside and outside. At a = -0.5 and b = -0.2 the hard
                // result is max(-0.5, 0.2) = 0.2, outside, because the point lies in the cut.
                stack[top - 1] = SmoothMax(stack[top - 1], -stack[top], s.blend, share);
                break;
            case Step::Op::Intersect:
                --top;
                stack[top - 1] = SmoothMax(stack[top - 1], stack[top], s.blend, share);
                break;
        }
    }
    return stack[0];
}

// Evaluates like Eval while tracking how much each primitive contributes. The weights are indexed
// by primitive and sum to 1 up to rounding; for an empty program they are all 0. Each operator
// touches every primitive, so this costs far more than Eval on large fields.
float FieldProgram::EvalShares(Vec3 p, const Steps& program, std::vector<float>& weights) const {
    const size_t P = primitives.size();
    weights.assign(P, 0);
    if (P == 0 || program.empty()) return INFINITY;
    // Each stack entry carries its distance and the primitives it came from.
    std::vector<float> dist(depth);
    // One row of P weights per stack entry.
    std::vector<float> w(depth * P, 0);
    size_t top = 0;
    for (const Step& s : program) {
        if (s.op == Step::Op::Push) {
            dist[top] = PrimitiveDistance(primitives[s.primitive], p);
            // The row may still hold weights from an operand popped earlier.
            std::fill(w.begin() + top * P, w.begin() + (top + 1) * P, 0.f);
            w[top * P + s.primitive] = 1;
            ++top;
            continue;
        }
        --top;
        float share = 1;
        float* wa = &w[(top - 1) * P];
        const float* wb = &w[top * P];
        if (s.op == Step::Op::Union)
            dist[top - 1] = SmoothMin(dist[top - 1], dist[top], s.blend, share);
        else if (s.op == Step::Op::Intersect)
            dist[top - 1] = SmoothMax(dist[top - 1], dist[top], s.blend, share);
        else {
            dist[top - 1] = SmoothMax(dist[top - 1], -dist[top], s.blend, share);
            share = 1;  // carved faces belong to the solid they were carved from
        }
        // The shares multiply down the tree: a primitive with half of a side that gets 0.75 ends
        // with 0.375.
        for (size_t i = 0; i < P; ++i) wa[i] = wa[i] * share + wb[i] * (1 - share);
    }
    std::copy(w.begin(), w.begin() + P, weights.begin());
    return dist[0];
}

// Central differences, six evaluations per call. The result is not normalised, points towards
// growing distance, and needs a nonzero e.
Vec3 FieldProgram::Gradient(Vec3 p, float e, const Steps& program) const {
    Vec3 g(Eval(p + Vec3(e, 0, 0), program) - Eval(p - Vec3(e, 0, 0), program),
           Eval(p + Vec3(0, e, 0), program) - Eval(p - Vec3(0, e, 0), program),
           Eval(p + Vec3(0, 0, e), program) - Eval(p - Vec3(0, 0, e), program));
    return g / (2 * e);
}

// Builds a shorter program for points within radius of centre by dropping operands that cannot
// matter there. It tracks an interval of possible values per fragment, and range receives that of
// the result. Dropping operands never deepens the stack, so depth still suffices for Eval.
FieldProgram::Steps FieldProgram::Specialise(Vec3 centre, float radius, Vec2* range) const {
    struct Fragment {
        float lo, hi;
        Steps steps;
    };
    std::vector<Fragment> stack;
    stack.reserve(depth);
    auto join = [](Fragment& a, Fragment& b, const Step& op, float lo, float hi) {
        // Keeps the order of a, then b, then the operator, which Eval needs to find its operands.
        a.steps.insert(a.steps.end(), b.steps.begin(), b.steps.end());
        a.steps.push_back(op);
        a.lo = lo;
        a.hi = hi;
    };
    for (const Step& s : steps) {
        if (s.op == Step::Op::Push) {
            const float d = PrimitiveDistance(primitives[s.primitive], centre);
            // Assumes the distance changes by at most radius across the ball: 0.5 at the centre
            // with radius 0.2 gives 0.3 to 0.7.
            stack.push_back({d - radius, d + radius, Steps{s}});
            continue;
        }
        Fragment b = std::move(stack.back());
        stack.pop_back();
        Fragment& a = stack.back();
        const float k = s.blend, bulge = k / 4;  // the most a smooth blend moves a surface
        switch (s.op) {
            case Step::Op::Union:
                // Past the blend radius the smooth minimum is the nearer side alone.
                if (b.lo - a.hi >= k) break;
                // The opposite case: with a from 0.8 to 1.0, b from 0.1 to 0.3 and k = 0.4, the
                // gap of 0.5 leaves only b.
                if (a.lo - b.hi >= k) {
                    a = std::move(b);
                    break;
                }
                // Blending can only lower a union, so just the low end moves by the bulge.
                join(a, b, s, std::min(a.lo, b.lo) - bulge, std::min(a.hi, b.hi));
                break;
            case Step::Op::Subtract:
                // There is no opposite shortcut: where the cut dominates the result is -b, and no
                // step can express a negation alone.
                if (a.lo + b.lo >= k) break;  // the cut stays clear of the solid
                // The negated cut spans -b.hi to -b.lo, and the smooth maximum can only raise the
                // high end.
                join(a, b, s, std::max(a.lo, -b.hi), std::max(a.hi, -b.lo) + bulge);
                break;
            case Step::Op::Intersect:
                // An intersection follows the larger distance, so here the operand with the lower
                // values is dropped.
                if (a.lo - b.hi >= k) break;
                if (b.lo - a.hi >= k) {
                    a = std::move(b);
                    break;
                }
                join(a, b, s, std::max(a.lo, b.lo), std::max(a.hi, b.hi) + bulge);
                break;
            case Step::Op::Push:
                break;
        }
    }
    // Happens only when the field has no steps; the infinite range agrees with what Eval returns
    // for an empty program.
    if (stack.empty()) {
        if (range) *range = Vec2(INFINITY);
        return {};
    }
    if (range) *range = Vec2(stack.back().lo, stack.back().hi);
    return std::move(stack.back().steps);
}

}  // namespace detail
}  // namespace platform::model
