/*
 * Exercises the node tree inside a test engine: lifetime, scene loading, transforms, activity and
 * lookup by name. Destruction and scene loads requested during a frame take effect when that frame
 * ends, so those tests change something, call Step and then look through Ref handles, which read
 * empty once their target is gone. Transform and activity changes are visible at once, and they
 * pass from a node down to its children.
 */
#include "platform/core/node.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine_fixture.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

using namespace platform;

namespace {

class NodeTest : public testsupport::EngineTest {};

struct Slot : Component {
    // Static, so it outlives scenes and tests; being a Ref, it empties itself when the component
    // dies instead of dangling.
    static inline Ref<Slot> instance;
    int configured = 0;
    // Starts at -1 so that an Awake that never ran differs from one that saw the default 0.
    int seenInAwake = -1;
    void Awake() override {
        seenInAwake = configured;
        instance = this;
    }
};

TEST_F(NodeTest, DestroyedNodeReadsEmptyThroughRefAtTheEndOfTheFrame) {
    Node* n = Node::Create("n");
    Node* child = Node::Create("child", n);
    // Handles to the node, its child and a component on the child, to show that destroying the
    // parent takes the whole subtree.
    Ref<Node> ref(n), childRef(child);
    Ref<Slot> comp(child->AddComponent<Slot>());
    Destroy(n);
    EXPECT_TRUE(ref);  // still there until step 10
    EXPECT_TRUE(n->IsDestroying());
    Step(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(comp);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(NodeTest, SceneReloadEmptiesInstanceSlotsAndKeepsSurvivors) {
    Engine& e = Engine::Get();
    e.RegisterScene("A", [] {
        auto* s = Node::Create("holder")->AddComponent<Slot>();
        s->configured = 7;  // set after AddComponent, as a scene builder does
    });
    e.RegisterScene("B", [] { Node::Create("other"); });
    e.LoadSceneNow("A");
    ASSERT_TRUE(Slot::instance);
    EXPECT_EQ(Slot::instance->seenInAwake, 7);  // Awake ran after the builder set the field
    // Created after scene A was loaded, so without the next call it would be removed along with
    // A's nodes.
    Node* keeper = Node::Create("keeper");
    keeper->DontDestroyOnLoad();
    Ref<Node> keeperRef(keeper);

    e.LoadScene("B");  // outside a step: at once
    EXPECT_FALSE(Slot::instance);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(FindNode("keeper"), keeper);
    EXPECT_EQ(FindNode("holder"), nullptr);
}

struct Loader : Component {
    // Asks for the load from inside its own update; unloading right there would free the component
    // while its method is still running.
    void Update() override { Engine::Get().LoadScene("A"); }
};

TEST_F(NodeTest, LoadDuringAFrameHappensAtItsEnd) {
    Engine& e = Engine::Get();
    e.RegisterScene("A", [] { Node::Create("a"); });
    e.RegisterScene("Start", [] { Node::Create("start")->AddComponent<Loader>(); });
    e.LoadSceneNow("Start");
    // One step is enough: the load requested in the update is carried out before Step returns.
    Step(1);
    EXPECT_EQ(e.ActiveSceneName(), "A");
    EXPECT_NE(FindNode("a"), nullptr);
    EXPECT_EQ(FindNode("start"), nullptr);
}

TEST_F(NodeTest, WorldTransformFollowsParents) {
    Node* p = Node::Create("p");
    p->SetLocalPosition({1, 2, 3});
    p->SetLocalEulerAngles({0, 90, 0});
    p->SetLocalScale({2, 2, 2});
    Node* c = Node::Create("c", p);
    c->SetLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (3, 2, 3).
    Vec3 w = c->Position();
    EXPECT_NEAR(w.x, 3, 1e-5);  // forward of the parent is +x, scaled by 2
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 3, 1e-5);
    c->SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(c->Position()), 0, 1e-5);
    c->SetParent(nullptr);
    EXPECT_NEAR(glm::length(c->Position()), 0, 1e-5);  // world pose kept
    // The child had local scale 1 under a parent scaled by 2; keeping its world pose means it now
    // carries the 2 itself.
    EXPECT_NEAR(c->LossyScale().x, 2, 1e-5);
}

TEST_F(NodeTest, TransformChangedFlagReachesChildren) {
    Node* p = Node::Create("p");
    Node* c = Node::Create("c", p);
    // Cleared by hand so that the flags seen below can come only from the one move.
    p->hasChanged = c->hasChanged = false;
    p->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(p->hasChanged);
    EXPECT_TRUE(c->hasChanged);
}

// The world matrix is cached: every change above a node must reach the matrix already read.
TEST_F(NodeTest, CachedWorldMatrixFollowsEveryChangeAbove) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);
    c->SetLocalPosition({1, 0, 0});
    Node* other = Node::Create("other");
    other->SetLocalPosition({0, 10, 0});
    // The changes build on each other, so their order matters. At the third, c sits 3 along x from
    // the grandparent; the 90 degree turn takes that to -3 along z, and adding the grandparent's z
    // of 5 gives (0, 0, 2).
    struct Change {
        const char* name;
        std::function<void()> apply;
        Vec3 expected;  // c's world position afterwards
    } changes[] = {
        {"grandparent moves", [&] { a->SetLocalPosition({0, 0, 5}); }, {1, 0, 5}},
        {"parent scales", [&] { b->SetLocalScale({3, 3, 3}); }, {3, 0, 5}},
        {"grandparent turns", [&] { a->SetLocalEulerAngles({0, 90, 0}); }, {0, 0, 2}},
        {"parent moves to another node, local pose kept",
         [&] { b->SetParent(other, false); }, {3, 10, 0}},
        {"the new grandparent moves", [&] { other->SetPosition({0, 0, 0}); }, {3, 0, 0}},
    };
    for (auto& ch : changes) {
        (void)c->LocalToWorld();  // read (and cache) before the change
        ch.apply();
        const Vec3 w = c->Position();
        EXPECT_NEAR(glm::length(w - ch.expected), 0, 1e-4) << ch.name;
        // The local origin must map to the same place as Position, so both ways of reading the
        // transform are checked for a stale matrix.
        EXPECT_NEAR(glm::length(c->TransformPoint({0, 0, 0}) - ch.expected), 0, 1e-4) << ch.name;
    }
}

struct Toggle : Component {
    int enables = 0, disables = 0, awakes = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST_F(NodeTest, ActivityDrivesAwakeAndEnable) {
    Node* p = Node::Create("p");
    p->SetActive(false);
    Node* c = Node::Create("c", p);
    auto* t = c->AddComponent<Toggle>();
    EXPECT_EQ(t->awakes, 0);  // a hidden panel is created when first shown
    EXPECT_FALSE(c->ActiveInHierarchy());
    // The first time the whole chain is active, both hooks run: Awake once for the component's
    // life, OnEnable again on later showings.
    p->SetActive(true);
    EXPECT_EQ(t->awakes, 1);
    EXPECT_EQ(t->enables, 1);
    c->SetActive(false);
    // The child is already off, so hiding the parent must not disable it a second time; the count
    // stays at 1.
    p->SetActive(false);
    EXPECT_EQ(t->disables, 1);
    c->SetActive(true);
    EXPECT_EQ(t->enables, 1);  // parent still hidden
    p->SetActive(true);
    EXPECT_EQ(t->enables, 2);
    // Switching off the component alone counts as a disable too, though its node stays active.
    t->SetEnabled(false);
    EXPECT_EQ(t->disables, 2);
    EXPECT_EQ(t->awakes, 1);
}

TEST_F(NodeTest, FindByPathAndChildOrder) {
    Node* canvas = Node::Create("Canvas");
    Node* toast = Node::Create("Toast", canvas);
    Node::Create("Other", canvas);
    EXPECT_EQ(FindNode("Canvas/Toast"), toast);
    EXPECT_EQ(canvas->FindChild("Toast"), toast);
    // Toast was created first, at index 0; with two children, last means index 1.
    toast->SetAsLastSibling();
    EXPECT_EQ(canvas->GetChild(1), toast);
    toast->SetActive(false);
    EXPECT_EQ(FindNode("Canvas/Toast"), nullptr);  // the global find sees active nodes only
    EXPECT_EQ(canvas->FindChild("Toast"), toast);
}

}  // namespace
