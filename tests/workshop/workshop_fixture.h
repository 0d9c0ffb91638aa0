/*
 * Gives tests a scene built in code, plus a running log of what happens in it. SetUp registers the
 * pattern data and the event callbacks and prepares the chisel templates, but creates no nodes;
 * Build creates and wires them, and Start also runs the first frame. From then on a test steps the
 * engine, reads the recorded events through the query helpers, and looks at the current state of
 * the play system.
 */
#pragma once
// The least workshop that runs the state machine headless: a workpiece with its paint and
// transitions, the silhouette nodes, a painter, the level start values, a level manager,
// two chisel templates and patterns in code, and a recorder of the bus's events.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lathe/chisel_shape.h"
#include "lathe/touch_drag_chisel.h"
#include "lathe/turning_chisel.h"
#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "lathe/turning_mesh_projection_builder.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/resources.h"
#include "support/engine_fixture.h"
#include "workshop/animation_controller_proxy.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/level_manager.h"
#include "workshop/level_start_value_cache.h"
#include "workshop/painter.h"
#include "workshop/painting_controller.h"
#include "workshop/pattern_shape.h"
#include "workshop/play_system.h"

namespace workshoptest {

using game::GUIEventID;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

// One recorded bus event. The payload stays type-erased, so a reader has to any_cast it to the
// exact type that was sent.
struct Event {
    GUIEventID id;
    std::any payload;
};

// Binary mode keeps the bytes as stored, with no newline translation. A file that can't be opened
// gives an empty string, just as an empty file does.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class WorkshopTest : public testsupport::EngineTest {
protected:
    static constexpr float kToPainting = 0.5f;    // seconds of the transition clips
    static constexpr float kToEvaluating = 0.4f;
    static constexpr float kPaintSpin = 80, kTurnSpin = 1200, kScoreSpin = 40;

    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
        file = game::LevelManager::ProgressFilePath(game::LevelManager::PersistentDataPath());
        // The blank (20 x 6) scores exactly 0.5 against Patterns/1: four interior points on
        // its surface over 2 + 6 points; exactly 0.2 against Patterns/2: two of six interior
        // points on it, four 10 units off, over 2 + 8. Patterns/3 is missing.
        RegisterPattern(1, {{-10, 6}, {-6, 6}, {-2, 6}, {2, 6}, {6, 6}, {10, 6}});
        // The end points at x = -10 and 10 span the blank's width of 20. Of the six between them,
        // two lie at y = 6 and four at y = -4, which is 6 - (-4) = 10 away from the surface.
        RegisterPattern(2, {{-10, 6}, {-7, 6}, {-4, 6}, {-1, -4}, {1, -4}, {4, -4}, {7, -4}, {10, 6}});
        // Walks the enum by its integer values, so an id outside StartLevel to UpdateMoney is not
        // recorded. Each callback captures its own id by value and copies the payload, so an entry
        // outlives the dispatch; it also captures this, so it needs a live fixture.
        for (GUIEventID id = GUIEventID::StartLevel; id <= GUIEventID::UpdateMoney;
             id = static_cast<GUIEventID>(static_cast<int>(id) + 1))
            game::GUIEventDispatcher::Instance().RegisterEvent(
                id, game::GUIEventCallback([this, id](const std::any& p) { events.push_back({id, p}); }));
        chiselA = ChiselTemplate("Chisels/A");
        chiselB = ChiselTemplate("Chisels/B");
    }
    void TearDown() override {
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }

    // Registers a factory rather than an object: the points are captured by value, and each run of
    // the factory makes a new PatternShape. Level 1 gets the key "Patterns/1".
    static void RegisterPattern(int level, std::vector<Vec2> points) {
        platform::Resources::RegisterData<game::PatternShape>(
            "Patterns/" + std::to_string(level), [points] {
                auto s = std::make_shared<game::PatternShape>();
                s->points = points;
                return s;
            });
    }

    // The build function runs after this call has returned, hence the name captured by value. Each
    // run makes a separate node.
    static platform::Template ChiselTemplate(std::string name) {
        platform::Template t;
        t.name = name;
        t.build = [name](Node* parent) {
            Node* n = Node::Create(name, parent);
            // A five-point outline, 1 wide and 2 high, with its tip at (0, 1).
            n->AddComponent<game::ChiselShape>()->points = {{-0.5f, -1}, {0.5f, -1}, {0.5f, 0.5f}, {0, 1}, {-0.5f, 0.5f}};
            n->AddComponent<game::TouchDragChisel>();
            n->AddComponent<game::TurningChisel>();
            return n;
        };
        return t;
    }

    // Moves the workpiece from the lathe to (0, 2, -5), then to (4, 3, 6).
    static std::shared_ptr<platform::anim::AnimatorController> Transitions() {
        namespace anim = platform::anim;
        auto toPaint = std::make_shared<anim::AnimationClip>("TurningToPainting");
        toPaint->Move("", {{0, Vec3(0)}, {kToPainting, Vec3(0, 2, -5)}});
        auto toScore = std::make_shared<anim::AnimationClip>("PaintingToEvaluating");
        // Starts at the position where the first clip ends, so the workpiece doesn't jump between
        // the two moves.
        toScore->Move("", {{0, Vec3(0, 2, -5)}, {kToEvaluating, Vec3(4, 3, 6)}});
        auto c = std::make_shared<anim::AnimatorController>();
        c->AddState("Idle", nullptr);
        c->AddState("TurningToPainting", toPaint);
        c->AddState("PaintingToEvaluating", toScore);
        return c;
    }

    void Build() {
        // Lives until Build returns, so it ends only after all the pointers below are assigned.
        platform::BuildScope scope;
        Node* cam = Node::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<platform::Camera>();
        cam->SetPosition(Vec3(0, 0, -40));

        workpiece = Node::Create("Workpiece");
        workpiece->AddComponent<platform::MeshFilter>();
        workpiece->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
            platform::Material::Create("Atelier/Lit"));
        turning = workpiece->AddComponent<game::TurningController>();
        // The scores worked out for the patterns in SetUp depend on this 20 x 6 size; change them
        // together.
        turning->width = 20;
        turning->height = 6;
        workpiece->AddComponent<game::TurningMeshBuilder>();
        paint = workpiece->AddComponent<game::PaintingController>();
        paint->textureSize = 16;
        workpiece->AddComponent<platform::anim::Animator>()->controller = Transitions();
        workpiece->AddComponent<game::AnimationControllerProxy>()->SetEnabled(false);

        targetSpawn = Node::Create("TargetSpawn");
        chiselSpawn = Node::Create("ChiselSpawn");
        chiselSpawn->SetPosition(Vec3(1, -9, -1));
        projection = Node::Create("Projection");
        projection->SetPosition(Vec3(0, 10, 0));
        projection->SetLocalScale(Vec3(0.5f, 0.5f, 1));
        // Needs turning, so the workpiece has to be built before the projection.
        projection->AddComponent<game::TurningMeshProjectionBuilder>()->controller = turning;
        pattern1 = Node::Create("Pattern1");
        pattern1->AddComponent<platform::MeshFilter>();
        pattern1->SetActive(false);
        pattern2 = Node::Create("Pattern2");
        pattern2->AddComponent<platform::MeshFilter>();
        pattern2->SetActive(false);

        painterNode = Node::Create("Painter");
        painter = painterNode->AddComponent<game::Painter>();
        painter->uvSpaceMaterial = platform::Material::Create("Atelier/Unlit");

        auto* cache = Node::Create("LevelStart")->AddComponent<game::LevelStartValueCache>();
        cache->targetSpawnTransform = targetSpawn;
        cache->chiselSpawnTransform = chiselSpawn;
        cache->painterTexture = brush;
        Node::Create("LevelManager")->AddComponent<game::LevelManager>();

        // Comes last because its fields point at the nodes and the cache made above.
        system = Node::Create("PlaySystem")->AddComponent<game::PlaySystem>();
        system->startValueCache = cache;
        system->patternProjGo_1 = pattern1;
        system->patternProjGo_2 = pattern2;
        system->targetProjGo = projection;
        system->targetGo = workpiece;
        system->painterGo = painterNode;
    }
    // Builds the workshop and runs its first frame (the level start).
    void Start() {
        // A test that must change a component before the first frame can call Build itself, make
        // the change and then call Step.
        Build();
        Step();
    }

    std::vector<GUIEventID> Ids() const {
        std::vector<GUIEventID> out;
        for (const Event& e : events) out.push_back(e.id);
        return out;
    }
    int CountOf(GUIEventID id) const {
        int n = 0;
        for (const Event& e : events) n += e.id == id;
        return n;
    }
    // Searches from the newest event back and returns null if there is none with this id. The
    // pointer goes into the events vector, so recording another event can invalidate it; read it
    // before stepping on.
    const Event* Last(GUIEventID id) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    }
    // Gives null when the current state is not a T, so it also serves as a check of which state is
    // active. Needs system, so call it only after Build.
    template <class T>
    T* State() const {
        return dynamic_cast<T*>(system->GetState());
    }
    // Converts a non-negative time to frames at 60 per second. Adding 0.5 before the cast rounds
    // to the nearest frame: 0.4 s gives 24.5, cut to 24.
    static int Frames(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }

    std::string file;
    std::vector<Event> events;
    // Filled by SetUp but not handed to anything by Build; a test that wants chisels passes them
    // on itself.
    platform::Template chiselA, chiselB;
    platform::TexturePtr brush = std::make_shared<platform::Texture>(4, 4, platform::Color::White());
    // This and the pointers below stay null until Build runs. The fixture only refers to these
    // objects and doesn't delete them.
    Node* workpiece = nullptr;
    Node* targetSpawn = nullptr;
    Node* chiselSpawn = nullptr;
    Node* projection = nullptr;
    Node* pattern1 = nullptr;
    Node* pattern2 = nullptr;
    Node* painterNode = nullptr;
    game::TurningController* turning = nullptr;
    game::PaintingController* paint = nullptr;
    game::Painter* painter = nullptr;
    game::PlaySystem* system = nullptr;
};

}  // namespace workshoptest
