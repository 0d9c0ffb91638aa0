#pragma once
// The least lathe scene: a parent plane at the origin and a workpiece on it.
#include <initializer_list>
#include <vector>

#include "lathe/math_extension.h"
#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace lathetest {

using game::FixedPoint;
using game::MathExtension;
using game::Vec2;
using game::Vec3;

inline std::vector<FixedPoint> Poly(std::initializer_list<Vec2> pts) {
    std::vector<FixedPoint> out;
    for (const Vec2& p : pts) out.push_back(MathExtension::ToVector2i(p));
    return out;
}

// Counter-clockwise rectangle.
inline std::vector<FixedPoint> Rect(float x0, float y0, float x1, float y1) {
    return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

class LatheTest : public testsupport::EngineTest {
protected:
    platform::Node* plane = nullptr;
    platform::Node* wood = nullptr;
    game::TurningController* controller = nullptr;
    game::TurningMeshBuilder* builder = nullptr;

    // Builds the workpiece at local (x, y); withMesh adds the renderer and the builder.
    void MakeWorkpiece(Vec3 local = {0, 0, 0}, bool withMesh = true, float width = 1,
                       float height = 1) {
        platform::BuildScope scope;
        plane = platform::Node::Create("Lathe");
        wood = platform::Node::Create("Wood", plane);
        wood->SetLocalPosition(local);
        controller = wood->AddComponent<game::TurningController>();
        controller->width = width;
        controller->height = height;
        if (withMesh) {
            wood->AddComponent<platform::MeshFilter>();
            wood->AddComponent<platform::MeshRenderer>();
            builder = wood->AddComponent<game::TurningMeshBuilder>();
        }
    }

    // A fresh process inside one test (for tables of cases that each need a new scene).
    void ResetProcess() {
        platform::ResetProcessForTests();
        platform::Engine::Get().SetFixedFrameTime(1.f / 60.f);
        plane = wood = nullptr;
        controller = nullptr;
        builder = nullptr;
    }

    std::vector<platform::Node*> DetachedNodes() const {
        std::vector<platform::Node*> out;
        for (size_t i = 0; i < plane->ChildCount(); ++i)
            if (plane->GetChild(i)->name == "DetachedSubject" &&
                !plane->GetChild(i)->IsDestroying())
                out.push_back(plane->GetChild(i));
        return out;
    }
};

}  // namespace lathetest
