#pragma once
// Draws one model offscreen under the game's light and checks the picture against the
// camera's own projection: the model makes the pixels inside its projected bounds, and
// nothing outside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/art/palette.h"
#include "content/models/models.h"
#include "platform/camera/camera.h"
#include "platform/core/node.h"
#include "platform/model/model_library.h"
#include "platform/render/gl_fixture.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

namespace testsupport {

class ModelRenderTest : public GlTest {
protected:
    struct Result {
        int distinctColours = 0;
        int changedInside = 0, inside = 0;  // pixels in the projected box
        int changedOutside = 0;
    };

    // The model at the origin, seen by a camera at `eye` looking at `target`.
    Result Draw(const std::string& model, platform::Vec3 eye, platform::Vec3 target, float fov = 30) {
        using namespace platform;
        content::RegisterModels();
        content::palette::ApplyLook(GetRenderSettings());
        content::palette::AddKeyLight();
        content::palette::AddFillLight();
        Node* camNode = Node::Create("Main Camera");
        camNode->tag = "MainCamera";
        camNode->SetPosition(eye);
        camNode->LookAt(target);
        auto* cam = camNode->AddComponent<Camera>();
        cam->fieldOfView = fov;
        cam->nearClipPlane = 0.01f;
        cam->backgroundColor = content::palette::kBackground;
        Node* root = model::ModelLibrary::Instantiate(model);
        EXPECT_NE(root, nullptr) << model;
        Result r;
        if (!root) return r;
        Step();
        const Texture shown = Render();
        // The model's bounds from its meshes, projected by the camera.
        Vec2 lo(1e9f), hi(-1e9f);
        std::vector<MeshFilter*> filters;
        root->GetComponentsInChildren(filters);
        for (MeshFilter* f : filters) {
            auto [a, b] = f->sharedMesh->Bounds();
            for (int k = 0; k < 8; ++k) {
                const Vec3 corner(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z);
                const Vec3 s = cam->WorldToScreenPoint(f->GetNode()->TransformPoint(corner));
                lo = glm::min(lo, Vec2(s));
                hi = glm::max(hi, Vec2(s));
            }
        }
        root->SetActive(false);
        const Texture hidden = Render();
        std::set<uint32_t> colours;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                const Color a = shown.GetPixel(x, y), b = hidden.GetPixel(x, y);
                colours.insert(uint32_t(a.r * 63) << 12 | uint32_t(a.g * 63) << 6 | uint32_t(a.b * 63));
                const bool changed = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.05f;
                // A pixel's centre against the box, a pixel of slack for the edges.
                const bool in = x + 0.5f > lo.x - 1 && x + 0.5f < hi.x + 1 && y + 0.5f > lo.y - 1 &&
                                y + 0.5f < hi.y + 1;
                if (in) {
                    ++r.inside;
                    r.changedInside += changed;
                } else {
                    r.changedOutside += changed;
                }
            }
        r.distinctColours = static_cast<int>(colours.size());
        return r;
    }

private:
    platform::Texture Render() {
        Step();
        platform::Engine::Get().GetSystem<platform::RenderSystem>().RenderFrame();
        return platform::ReadScreenPixels();
    }
};

}  // namespace testsupport
