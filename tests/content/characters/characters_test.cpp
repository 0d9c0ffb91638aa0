// The customers as the game gets them: skin weights, bind poses, clips, bounds, the
// controllers' states and the end figures' shoes.
#include "content/characters/characters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "content/characters/rig.h"
#include "content/models/models.h"
#include "content/models/shoe_models.h"
#include "content/play/play_parts.h"
#include "customer/role_show.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/model/model_library.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_lod.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/resources/resources.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using namespace content::characters;
using platform::model::ModelLibrary;

// The fixture behind all tests below. Poses are set by hand through PoseAt or reached by stepping
// frames, and results are read back from the nodes, the skinning palettes and the meshes. PoseAt,
// Wear and the tests' own stepping all change a figure in place, so a later check in the same test
// sees whatever pose or shoe was set last.
class CharactersTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so that registering and building the models happens in the
        // engine it prepares.
        EngineTest::SetUp();
        content::RegisterModels();
        // Built up front (no worker here), so figures get their skin at once.
        for (const char* name : {"Customer1", "Customer2", "EndFigure1", "EndFigure2"})
            ModelLibrary::Get(name);
    }

    // Passing true takes in renderers on inactive nodes as well, such as the shoes an end figure
    // keeps hidden. A renderer in the list may also still have no mesh, so callers that count what
    // is on show filter by ActiveInHierarchy and sharedMesh themselves.
    static std::vector<SkinnedMeshRenderer*> Skins(Node* root) {
        std::vector<SkinnedMeshRenderer*> out;
        root->GetComponentsInChildren(out, true);
        return out;
    }

    // Searches depth first, the root included, and the first node with exactly this name wins.
    // Several callers use the result without a null check, so the name they pass must be in the
    // figure.
    static Node* Find(Node* root, const std::string& name) {
        if (root->name == name) return root;
        for (size_t i = 0; i < root->ChildCount(); ++i)
            if (Node* n = Find(root->GetChild(i), name)) return n;
        return nullptr;
    }

    // Poses a figure at `seconds` into a state of its controller.
    static void PoseAt(anim::Animator* a, const std::string& state, float seconds) {
        // Play takes the start as a share of the clip, not in seconds: 0.3 s into a clip of 1.2 s
        // becomes 0.25. A clip of zero length starts at 0 rather than dividing by it. Advance(0)
        // then writes the pose to the nodes without moving time on. The state and its clip must
        // exist, as neither is checked.
        const float length = a->controller->FindState(state)->clip->Length();
        a->Play(state, 0, length > 0 ? seconds / length : 0);
        a->Advance(0);
    }

    // Shows shoe model id on the figure as the show does (the others hidden) and steps
    // until she wears it; null if it never joins.
    static const Mesh* Wear(EndFigure& f, int id) {
        for (size_t i = 0; i < f.shoeList.size(); ++i) {
            // Shoe ids count from 1 and the lists from 0, so id 2 switches on index 1 and switches
            // off 0 and 2. The two diamond holders follow their shoe, or stones would hang under a
            // foot that wears another model.
            const bool on = static_cast<int>(i) == id - 1;
            f.shoeList[i]->GetNode()->SetActive(on);
            f.shoeDiamondR[i]->SetActive(on);
            f.shoeDiamondL[i]->SetActive(on);
        }
        SkinnedMeshRenderer* shoe = f.shoeList[static_cast<size_t>(id - 1)];
        // The mesh joins during a later step, not on activation, hence the bounded wait. The
        // pointer handed back is not owned by the caller: it lasts as long as something, such as
        // the renderer, holds that mesh.
        if (!StepUntil([&] { return shoe->sharedMesh != nullptr; }, 5)) return nullptr;
        return shoe->sharedMesh.get();
    }

    // The inverse of a times b is the turn that leads from a to b. Two turns about the same axis
    // by 10 and 25 degrees give 15.
    static float Degrees(Quat a, Quat b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }
};

const char* const kModels[] = {"Customer1", "Customer2", "EndFigure1", "EndFigure2"};

TEST_F(CharactersTest, SkinWeightsSumToOneWithAtMostFourBonesOfTheRig) {
    std::vector<std::string> names(std::begin(kModels), std::end(kModels));
    for (int id = 1; id <= 3; ++id) {
        // The worn shoes are models of their own, one for each customer and shoe, and are not in
        // kModels. Each is prepared before its name joins the list that is looked up below.
        PrepareWornShoe(1, id);
        names.push_back(WornShoeModel(1, id));
    }
    for (const std::string& name : names) {
        auto model = ModelLibrary::Get(name);
        ASSERT_TRUE(model && !model->Empty()) << name;
        int skinned = 0;
        for (const auto& part : model->parts) {
            if (!part.mesh) continue;
            const Mesh& mesh = *part.mesh;
            if (part.name == "Gem") continue;  // diamonds ride on pivots under the feet
            ++skinned;
            ASSERT_TRUE(mesh.HasSkin()) << name << "/" << part.name;
            // Each skinned part lists the whole rig's bones, not just those it uses. That makes a
            // vertex's bone index an index into the rig, which is why it can be held against
            // kBoneCount below and against kHead, kFootL and the like in other tests.
            ASSERT_EQ(part.bones.size(), size_t(kBoneCount)) << name << "/" << part.name;
            ASSERT_EQ(mesh.bindPoses.size(), part.bones.size()) << name << "/" << part.name;
            for (size_t v = 0; v < mesh.vertices.size(); ++v) {
                const Vec4 w = mesh.boneWeights[v];
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    ASSERT_TRUE(std::isfinite(w[k]) && w[k] >= 0)
                        << name << "/" << part.name << " vertex " << v;
                    // A slot with zero weight adds nothing to the vertex, so its bone index is
                    // left unchecked.
                    if (w[k] > 0) {
                        ASSERT_LT(mesh.boneIndices[v][k], kBoneCount) << name << "/" << part.name;
                    }
                    sum += w[k];
                }
                // Skinning blends bone matrices by these weights. A sum of 0.9 would shrink the
                // vertex towards the mesh's origin even at rest; the tolerance leaves room for
                // rounding in four float additions.
                ASSERT_NEAR(sum, 1, 1e-5f) << name << "/" << part.name << " vertex " << v;
            }
        }
        // Without a minimum the loop would also pass for a model whose parts had no mesh at all.
        EXPECT_GE(skinned, 4) << name;
    }
}

TEST_F(CharactersTest, TheBodysPartsAreWeightedToTheirBones) {
    // Every group name maps to a bone: each limb's middle follows its own bone.
    auto model = ModelLibrary::Get("Customer2");
    const auto& body = model->parts[static_cast<size_t>(model->Find("Body"))];
    const Mesh& mesh = *body.mesh;
    struct Probe {
        Vec3 at;
        int bone;
    };
    auto mid = [](int a, int b) { return (kBones[a].joint + kBones[b].joint) * 0.5f; };
    // Arms and legs are probed halfway between a bone's joint and the next one, where its own
    // weight should dominate, away from the blending at the joints. The hand has no such next
    // joint here, so its probe goes 0.06 past the wrist along the forearm's line; the foot's goes
    // 0.04 down and 0.07 forward from the ankle.
    const Probe probes[] = {
        {{0, 1.5f, 0}, kHead},
        {mid(kUpperArmL, kLowerArmL), kUpperArmL},
        {mid(kLowerArmR, kHandR), kLowerArmR},
        {kBones[kHandL].joint +
             glm::normalize(kBones[kHandL].joint - kBones[kLowerArmL].joint) * 0.06f,
         kHandL},
        {mid(kUpperLegR, kLowerLegR), kUpperLegR},
        {mid(kLowerLegL, kFootL), kLowerLegL},
        {kBones[kFootR].joint + Vec3(0, -0.04f, 0.07f), kFootR},
    };
    std::set<int> used;
    for (size_t v = 0; v < mesh.vertices.size(); ++v)
        for (int k = 0; k < 4; ++k)
            if (mesh.boneWeights[v][k] > 0) used.insert(mesh.boneIndices[v][k]);
    // Every deforming bone but the skirt's and the eyes' carries some of the body.
    EXPECT_GE(used.size(), size_t(kBoneCount - 4));
    for (const Probe& p : probes) {
        float best = 1e9f;
        size_t nearest = 0;
        for (size_t v = 0; v < mesh.vertices.size(); ++v)
            if (float d = glm::distance(mesh.vertices[v], p.at); d < best) best = d, nearest = v;
        // Slot 0 is expected to hold the strongest bone. With more than 0.6 there, less than 0.4
        // is left for the other three slots together, so no other bone can outweigh it.
        EXPECT_EQ(mesh.boneIndices[nearest][0], p.bone) << kBones[p.bone].name;
        EXPECT_GT(mesh.boneWeights[nearest][0], 0.6f) << kBones[p.bone].name;
    }
}

TEST_F(CharactersTest, TheRestPaletteLeavesEveryMeshUnchanged) {
    for (const char* name : kModels) {
        Node* root = ModelLibrary::Instantiate(name);  // at rest: no animator
        // The root is moved and turned on purpose. The palette has to work in the renderer's own
        // frame, so the placement must cancel out; if it leaked in, the vertices would come back
        // shifted and turned against the mesh's own.
        root->SetPosition({0.4f, 0, -1});
        root->SetEulerAngles({0, 180, 0});
        auto skins = Skins(root);
        ASSERT_GE(skins.size(), 4u) << name;
        for (SkinnedMeshRenderer* r : skins) {
            r->UpdatePalette();
            std::vector<Vec3> positions, normals;
            SkinVertices(*r->sharedMesh, r->Palette(), positions, &normals);
            // The largest error of the whole part is kept, so that a bad part fails once with its
            // worst value and not once for each vertex.
            float worst = 0, worstNormal = 0;
            for (size_t v = 0; v < positions.size(); ++v) {
                worst = std::max(worst, glm::distance(positions[v], r->sharedMesh->vertices[v]));
                worstNormal =
                    std::max(worstNormal, glm::distance(normals[v], r->sharedMesh->normals[v]));
            }
            EXPECT_LT(worst, 2e-5f) << name << "/" << r->GetNode()->name;
            EXPECT_LT(worstNormal, 1e-4f) << name << "/" << r->GetNode()->name;
        }
    }
}

TEST_F(CharactersTest, AVertexFullyWeightedToABoneMovesRigidlyWithIt) {
    Node* root = ModelLibrary::Instantiate("Customer1");  // at rest
    root->SetPosition({0.3f, 0, 0.5f});
    // Each fully weighted vertex's place in its bone's frame, at rest, from the nodes.
    struct Pinned {
        SkinnedMeshRenderer* r;
        size_t vertex;
        Node* bone;
        Vec3 inBone;
    };
    // Filled while the model is at rest, before an animator is added. The offsets taken here are
    // what the posed vertices are measured against, so taking them after a pose would make the
    // test compare a pose with itself.
    std::vector<Pinned> pinned;
    std::set<std::string> bones;
    for (SkinnedMeshRenderer* r : Skins(root)) {
        const Mesh& mesh = *r->sharedMesh;
        // Each pinned vertex costs a skinning of its whole mesh in each of the three states below,
        // so just one vertex in 37 is looked at.
        for (size_t v = 0; v < mesh.vertices.size(); v += 37) {
            // With a weight of exactly 1 a single bone decides where the vertex goes. A blended
            // vertex follows none of its bones rigidly and would fail the comparison below.
            if (mesh.boneWeights[v][0] != 1) continue;
            Node* bone = r->bones[mesh.boneIndices[v][0]].Get();
            Vec3 world = TransformPoint(r->GetNode()->LocalToWorld(), mesh.vertices[v]);
            pinned.push_back({r, v, bone, TransformPoint(bone->WorldToLocal(), world)});
            bones.insert(bone->name);
        }
    }
    ASSERT_GE(bones.size(), 6u);  // head, eyes, feet, hands, ...
    auto* animator = AddAnimator(root, AllClipsController());
    for (const char* state : {"Pose2", "SeatedIdle", "Walk"}) {
        PoseAt(animator, state, 0.3f);
        // The palette is worked out from the nodes as they stand, so it has to be refreshed after
        // PoseAt. Otherwise the vertices would still be skinned with the earlier pose while the
        // bones have already moved.
        for (SkinnedMeshRenderer* r : Skins(root)) r->UpdatePalette();
        for (const Pinned& p : pinned) {
            std::vector<Vec3> positions;
            SkinVertices(*p.r->sharedMesh, p.r->Palette(), positions);
            // The same point is reached by two routes: through the skinning palette and the
            // renderer's node, and through the bone's node with the offset kept from the rest
            // pose. They agree only if bind pose, palette and hierarchy fit together.
            Vec3 world = TransformPoint(p.r->GetNode()->LocalToWorld(), positions[p.vertex]);
            Vec3 expected = TransformPoint(p.bone->LocalToWorld(), p.inBone);
            ASSERT_LT(glm::distance(world, expected), 1e-4f) << state << " " << p.bone->name;
        }
    }
}

TEST_F(CharactersTest, ClipsSampledAtTheirKeysGiveTheKeyedLocalTransforms) {
    Node* root = CreateCustomer(2);
    auto* animator = root->GetComponent<anim::Animator>();
    // This controller has a state named after each clip played here, so any of them can be reached
    // by Play. It replaces the one the customer was created with.
    animator->controller = AllClipsController();
    int checked = 0;
    for (const std::string& name : ClipNames()) {
        auto clip = FindClip(name);
        ASSERT_TRUE(clip) << name;
        if (name == "Blink") continue;  // the face layer's, below
        const float length = clip->Length();
        ASSERT_GT(length, 0) << name;
        for (const anim::NodeTrack& track : clip->nodeTracks) {
            // The track's path is used as a plain node name, so a track for a bone the figure does
            // not have stops the test here.
            Node* bone = Find(root, track.path);
            ASSERT_NE(bone, nullptr) << name << ": " << track.path;
            for (const anim::QuatKey& key : track.rotation) {
                // Key times are in seconds and Play wants a share of the clip: a key at 0.5 s in a
                // clip of 2 s is played at 0.25. Landing exactly on a key leaves no interpolation
                // to excuse a difference.
                animator->Play(name, 0, key.time / length);
                animator->Advance(0);
                ASSERT_LT(Degrees(bone->LocalRotation(), key.value), 0.05f)
                    << name << " " << track.path << " at " << key.time;
                ++checked;
            }
            for (const anim::Vec3Key& key : track.position) {
                animator->Play(name, 0, key.time / length);
                animator->Advance(0);
                ASSERT_LT(glm::distance(bone->LocalPosition(), key.value), 1e-5f)
                    << name << " " << track.path;
            }
            for (const anim::Vec3Key& key : track.scale) {
                animator->Play(name, 0, key.time / length);
                animator->Advance(0);
                ASSERT_LT(glm::distance(bone->LocalScale(), key.value), 1e-5f)
                    << name << " " << track.path;
            }
        }
    }
    // Counts rotation keys alone. It keeps the test from passing on clips that have hardly any
    // tracks to compare.
    EXPECT_GT(checked, 1000);
    // Blink keys, as the clip samples them.
    auto blink = FindClip("Blink");
    // The clip is sampled directly here, without an animator, since Blink was skipped in the loop
    // above. Its scale keys are what close the eyes.
    for (const anim::NodeTrack& track : blink->nodeTracks)
        for (const anim::Vec3Key& key : track.scale)
            EXPECT_LT(glm::distance(blink->SampleNode(track.path, key.time).scale, key.value),
                      1e-6f);
}

TEST_F(CharactersTest, BoundsContainTheSkinnedVerticesInEveryClip) {
    for (const char* name : {"Customer1", "Customer2", "EndFigure1"}) {
        Node* root = ModelLibrary::Instantiate(name);
        auto* animator = AddAnimator(root, AllClipsController());
        // The box and the baked vertices are both in the renderer's frame. With the root turned by
        // 30 degrees, a box taken along the world's axes by mistake would no longer fit.
        root->SetEulerAngles({0, 30, 0});
        for (const std::string& clip : ClipNames()) {
            if (clip == "Blink") continue;
            const float length = FindClip(clip)->Length();
            // Six moments, both ends included: a clip of 2 s is looked at after 0, 0.4, 0.8, 1.2,
            // 1.6 and 2 s.
            for (int i = 0; i <= 5; ++i) {
                PoseAt(animator, clip, length * i / 5);
                for (SkinnedMeshRenderer* r : Skins(root)) {
                    // Bounds and baked mesh are both taken after this refresh, so they describe
                    // the same pose.
                    r->UpdatePalette();
                    auto [lo, hi] = r->LocalBounds();
                    Mesh baked;
                    r->BakeMesh(baked);
                    for (const Vec3& v : baked.vertices)
                        ASSERT_TRUE(glm::all(glm::greaterThanEqual(v, lo - 1e-4f)) &&
                                    glm::all(glm::lessThanEqual(v, hi + 1e-4f)))
                            << name << "/" << r->GetNode()->name << " in " << clip << " at " << i;
                }
            }
        }
    }
}

TEST_F(CharactersTest, TheWalkPlantsEachFootWhileSheMovesOnAndSwaysAsSheGoes) {
    Node* root = CreateCustomer(1);
    auto* animator = root->GetComponent<anim::Animator>();
    Node* hips = Find(root, "Hips");
    Node* shoulder = Find(root, "UpperArm.L");
    Node* elbow = Find(root, "LowerArm.L");
    const float cycle = FindClip("Walk")->Length();
    struct Foot {
        Node* bone;
        Side side;
        float strike;  // share of the cycle at which the heel comes down
    };
    const Foot feet[] = {{Find(root, "Foot.L"), Side::Left, 0},
                         {Find(root, "Foot.R"), Side::Right, 0.5f}};
    Vec3 lo(1e9f), hi(-1e9f);
    float armLo = 1e9f, armHi = -1e9f;
    for (const Foot& f : feet) {
        // The ball's offset from the ankle at rest. It is used as a point in the foot bone's
        // frame, so it turns and moves with the bone in each pose.
        const Vec3 ballInFoot = RestBall(f.side) - RestAnkle(f.side);
        Vec3 first(0);
        float worst = 0;
        // The stance, clear of the moments the foot lands and leaves.
        for (int i = 0; i <= 20; ++i) {
            // Stance is sampled from 3% to 53% of the cycle after the heel comes down. For the
            // right foot that runs from 0.53 to 1.03 cycles, so the pose is wrapped back to 0.03
            // at the end.
            const float t = cycle * (f.strike + 0.03f + 0.5f * i / 20);
            PoseAt(animator, "Walk", std::fmod(t, cycle));
            // The clip walks on the spot and the root carries her forward. The root uses the
            // unwrapped time: wrapping it too would throw her back a whole cycle in mid-stance and
            // look like a slide.
            root->SetPosition({0, 0, kWalkSpeed * t});
            Vec3 ball = TransformPoint(f.bone->LocalToWorld(), ballInFoot);
            if (i == 0) first = ball;
            worst = std::max(worst, glm::distance(ball, first));
        }
        EXPECT_LT(worst, 0.012f) << f.bone->name << " slides while planted";
    }
    // Stops one sample short of the full cycle, because the end of a looping walk is its start
    // again.
    for (int i = 0; i < 40; ++i) {
        PoseAt(animator, "Walk", cycle * i / 40);
        lo = glm::min(lo, hips->LocalPosition());
        hi = glm::max(hi, hips->LocalPosition());
        Vec3 dir = elbow->Position() - shoulder->Position();
        // The arm's swing seen from the side: hanging straight down gives 0, and an arm pointing
        // as far forward as down, such as (0, -1, 1), gives 45. Forward is positive and backward
        // negative, so the range covers both halves of the swing.
        float swing = glm::degrees(std::atan2(dir.z, -dir.y));
        armLo = std::min(armLo, swing);
        armHi = std::max(armHi, swing);
    }
    EXPECT_GT(hi.x - lo.x, 0.03f) << "weight shift";
    EXPECT_GT(hi.y - lo.y, 0.015f) << "bounce";
    EXPECT_LT(hi.y - lo.y, 0.05f) << "bounce";
    EXPECT_GT(armHi - armLo, 20.f) << "arm swing";
}

TEST_F(CharactersTest, IdlesBreatheByOnePointFivePercentAndTheEyesBlinkEveryThreeToFiveSeconds) {
    for (const char* clip : {"Stand", "Seated", "SeatedIdle", "ShowStand"}) {
        auto c = FindClip(clip);
        float lo = 2, hi = 0;
        // The 401 samples include both ends and are fine enough to come close to the peaks. The
        // limits start at 2 and 0, on either side of a scale near 1, so the first sample replaces
        // both.
        for (int i = 0; i <= 400; ++i) {
            float s = c->SampleNode("Breath", c->Length() * i / 400).scale.x;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        EXPECT_NEAR(lo, 0.985f, 0.001f) << clip;
        EXPECT_NEAR(hi, 1.015f, 0.001f) << clip;
    }
    // The face layer, as the engine runs it, in the seated idle.
    Node* root = CreateCustomer(2);
    auto* animator = root->GetComponent<anim::Animator>();
    Node* eye = Find(root, "Eye.R");
    Step();
    animator->Play("SeatedIdle");
    std::vector<float> closings;
    bool closed = false;
    // 1800 steps, counted as 30 s at 60 a second. With the longest gap allowed, 5 s, that gives
    // about 30 / 5 = 6 closings, the least accepted below.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Step();
        bool now = eye->LocalScale().y < 0.5f;
        // Only the change from open to closed is noted, so an eye that stays shut for several
        // frames counts as one blink.
        if (now && !closed) closings.push_back(frame / 60.f);
        closed = now;
    }
    ASSERT_GE(closings.size(), 6u);
    for (size_t i = 1; i < closings.size(); ++i) {
        EXPECT_GE(closings[i] - closings[i - 1], 3.f);
        EXPECT_LE(closings[i] - closings[i - 1], 5.f);
    }
}

TEST_F(CharactersTest, TheShopCustomerTakesHerTriggersInOrderEvenWhenFiredEarly) {
    struct Case {
        const char* what;
        bool early;
    };
    for (const Case c : {Case{"on time", false}, Case{"all at once while walking", true}}) {
        Node* root = CreateCustomer(c.early ? 2 : 1);
        auto* a = root->GetComponent<anim::Animator>();
        auto state = [a] { return a->CurrentStateName(); };
        Step(3);
        EXPECT_EQ(state(), "Walk") << c.what;
        // With a trigger, fires it and waits for the state; with null, just waits, for the changes
        // she makes by herself when a clip has ended. The wait is bounded, so a state that never
        // comes is reported along with the one she is stuck in.
        auto reach = [&](const char* trigger, const char* s) {
            if (trigger) a->SetTrigger(trigger);
            EXPECT_TRUE(StepUntil([&] { return state() == s; }, 240))
                << c.what << ": " << s << ", at " << state();
        };
        if (c.early) {
            // All three are set while she is still walking. Each has to stay pending until she
            // reaches the state that uses it; if one were dropped on the way, she would stop
            // before SeatedIdle.
            for (const char* t : {"Turn", "SitDown", "Idle"}) a->SetTrigger(t);
            reach(nullptr, "SeatedIdle");
        } else {
            reach("Turn", "Turn");
            reach(nullptr, "Stand");
            // Standing on for 30 steps shows that Stand waits for its trigger and does not run on
            // into sitting by itself. Seated is held the same way below.
            Step(30);
            EXPECT_EQ(state(), "Stand") << c.what;
            reach("SitDown", "SitDown");
            reach(nullptr, "Seated");
            Step(30);
            EXPECT_EQ(state(), "Seated") << c.what;
            reach("Idle", "SeatedIdle");
        }
    }
}

TEST_F(CharactersTest, AFigureMadeBeforeItsModelIsBuiltRunsAtOnceAndGetsItsSkinLater) {
    // Undoes the builds made in SetUp, so the figure is created while no model is ready. The
    // registration goes with it and has to be repeated.
    ResetProcessForTests();
    content::RegisterModels();
    EndFigure f = CreateEndFigure(2);
    ASSERT_EQ(f.shoeList.size(), 3u);
    EXPECT_EQ(Skins(f.root).size(), 3u) << "only the show's shoe renderers, still empty";
    for (auto* shoe : f.shoeList) EXPECT_EQ(shoe->sharedMesh, nullptr);
    // The show may give the painted material before the skin is there: it stays.
    auto painted = Material::Create("Atelier/Lit", Color::Hex(0x123456));
    // Just the painted slot is filled. The other stays null and has to get the shoe's own material
    // when the mesh joins, without the given one being overwritten.
    std::vector<MaterialPtr> slots(2);
    slots[PaintedSlot(2)] = painted;
    f.shoeList[1]->SetSharedMaterials(slots);
    f.animator->SetTrigger("Pose3");
    Step(2);
    EXPECT_EQ(f.animator->CurrentStateName(), "Pose3") << "the animator runs on the bare rig";
    ASSERT_TRUE(StepUntil([&] { return f.shoeList[0]->sharedMesh != nullptr; }, 200));
    // The three shoe renderers were there from the start, so seven means that at least four body
    // parts have joined.
    EXPECT_GE(Skins(f.root).size(), 7u);
    // A hidden shoe joins only once shown, keeping the material it was given.
    EXPECT_EQ(f.shoeList[1]->sharedMesh, nullptr);
    ASSERT_NE(Wear(f, 2), nullptr);
    EXPECT_EQ(f.shoeList[1]->SharedMaterials()[static_cast<size_t>(PaintedSlot(2))], painted);
    EXPECT_NE(f.shoeList[1]->SharedMaterials()[0], nullptr);
    std::vector<MeshRenderer*> gems;
    f.shoeDiamondL[1]->GetComponentsInChildren(gems, true);
    EXPECT_GE(gems.size(), 1u);
}

TEST_F(CharactersTest, ShowTriggersAndPoseNumbersReachDistinctPoses) {
    EndFigure figure = CreateEndFigure(1);
    ASSERT_NE(figure.animator, nullptr);
    Step();
    std::vector<std::vector<Quat>> poses;
    auto capture = [&](Node* root) {
        std::vector<Quat> pose;
        // Rotations are stored in the order of kBones, so the same index means the same bone in
        // two captures. The values are local, which keeps a turn of the hips from counting as a
        // change in each bone above them.
        for (const BoneDef& b : kBones) pose.push_back(Find(root, b.name)->LocalRotation());
        return pose;
    };
    auto distinct = [&](const std::vector<std::vector<Quat>>& all, float degrees) {
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                // Two poses count as different as soon as one bone is turned far enough, so the
                // largest difference decides and not the average. Each pair is compared once: 5
                // poses make 10 pairs and 12 make 66.
                float most = 0;
                for (size_t b = 0; b < all[i].size(); ++b)
                    most = std::max(most, Degrees(all[i][b], all[j][b]));
                EXPECT_GT(most, degrees) << "poses " << j + 1 << " and " << i + 1 << " look alike";
            }
    };
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "Pose" + std::to_string(i);
        figure.animator->SetTrigger(name);
        // Leaves time for the blend from the previous pose, so that the capture is not a mix of
        // two.
        Step(60);
        EXPECT_EQ(figure.animator->CurrentStateName(), name);
        poses.push_back(capture(figure.root));
    }
    distinct(poses, 25);

    Node* posing = CreatePosingFigure(2);
    auto* a = posing->GetComponent<anim::Animator>();
    Step(5);
    EXPECT_EQ(a->CurrentStateName(), "Stand");
    std::vector<std::vector<Quat>> twelve;
    std::set<std::string> names;
    for (int pose = 1; pose <= 12; ++pose) {
        a->SetInteger("pose", pose);
        Step(40);
        EXPECT_EQ(a->CurrentStateName(), PoseStateName(pose)) << pose;
        names.insert(PoseStateName(pose));
        // A pose holds: its state is not restarted while the number stays.
        float t = a->StateTime();
        Step(10);
        EXPECT_GT(a->StateTime(), t) << pose;
        twelve.push_back(capture(posing));
    }
    EXPECT_EQ(names.size(), 12u);
    distinct(twelve, 15);
    // One past the last pose. She has to stay in pose 12, the last one asked for.
    a->SetInteger("pose", 13);
    Step(5);
    EXPECT_EQ(a->CurrentStateName(), PoseStateName(12))
        << "out of range numbers leave the pose alone";
}

TEST_F(CharactersTest, EndFiguresWearEachShoeModelOnBothFeetWithItsDiamonds) {
    for (int customer : {1, 2}) {
        EndFigure f = CreateEndFigure(customer);
        ASSERT_EQ(f.shoeList.size(), 3u);
        ASSERT_EQ(f.shoeDiamondR.size(), 3u);
        ASSERT_EQ(f.shoeDiamondL.size(), 3u);
        Node* footL = Find(f.root, "Foot.L");
        Node* footR = Find(f.root, "Foot.R");
        for (int id = 1; id <= 3; ++id) {
            SkinnedMeshRenderer* shoe = f.shoeList[static_cast<size_t>(id - 1)];
            ASSERT_NE(shoe, nullptr) << id;
            ASSERT_NE(Wear(f, id), nullptr) << id;
            EXPECT_GT(static_cast<int>(shoe->SharedMaterials().size()), PaintedSlot(id)) << id;
            const Mesh& mesh = *shoe->sharedMesh;
            std::set<std::string> bones;
            float lowest = 1;
            for (size_t v = 0; v < mesh.vertices.size(); ++v) {
                // A worn shoe does not bend: each vertex hangs on one foot alone, so slot 0 is
                // enough to tell which shoe of the pair it belongs to.
                ASSERT_EQ(mesh.boneWeights[v][0], 1.f);
                const std::string& bone = shoe->bones[mesh.boneIndices[v][0]]->name;
                bones.insert(bone);
                // Each shoe sits on its own side.
                ASSERT_EQ(mesh.vertices[v].x < 0, bone == "Foot.L") << id;
                lowest = std::min(lowest, mesh.vertices[v].y);
            }
            EXPECT_EQ(bones, (std::set<std::string>{"Foot.L", "Foot.R"})) << id;
            EXPECT_NEAR(lowest, 0, 0.006f) << id << ": the shoes stand on the floor";
            for (auto [holder, foot] :
                 {std::pair{f.shoeDiamondR[static_cast<size_t>(id - 1)], footR},
                  std::pair{f.shoeDiamondL[static_cast<size_t>(id - 1)], footL}}) {
                ASSERT_NE(holder, nullptr) << id;
                EXPECT_EQ(holder->Parent(), foot) << id;
                std::vector<MeshRenderer*> gems;
                holder->GetComponentsInChildren(gems, true);
                EXPECT_GE(gems.size(), 1u) << id;
            }
        }
    }
}

// What the painting step shows the player (and so what is painted, with the sticker's star
// and the holes) is on the outer side of both worn shoes, where the show's camera sees it.
TEST_F(CharactersTest, EndFiguresWearThePaintedSideOfTheShoeOnTheOutside) {
    EndFigure f = CreateEndFigure(1);
    for (int id = 1; id <= 3; ++id) {
        ASSERT_NE(Wear(f, id), nullptr) << id;
        const SkinnedMeshRenderer* shoe = f.shoeList[static_cast<size_t>(id - 1)];
        const Mesh& mesh = *shoe->sharedMesh;
        const int size = 128;
        // The view direction is close to unit length (0.45 and 0.893 squared add up to about 1),
        // and its z sign picks the side of the shoe that gets painted. The mask is in texture
        // space, so worn vertices can be looked up by their uv.
        TexturePtr seen = content::models::UpperFacingMask(
            id, Vec3(0, 0.45f, 0.893f * static_cast<float>(content::models::PaintedSide(id))), 60,
            size);
        ASSERT_TRUE(seen) << id;
        const Mesh::SubMesh& painted = mesh.subMeshes.at(static_cast<size_t>(PaintedSlot(id)));
        int outward = 0, inward = 0;
        // Goes through triangle corners, not vertices, so a vertex shared by several triangles
        // counts once for each of them.
        for (uint32_t i = painted.firstIndex; i < painted.firstIndex + painted.indexCount; ++i) {
            const uint32_t v = mesh.indices[i];
            const Vec2 uv = mesh.uv[v];
            // A uv of exactly 1 would give 128, one past the last texel, and is held at 127.
            const int x = std::clamp(static_cast<int>(uv.x * size), 0, size - 1);
            const int y = std::clamp(static_cast<int>(uv.y * size), 0, size - 1);
            if (seen->GetPixel(x, y).r < 0.5f) continue;
            // Her right foot is on +x, her left on -x: out is away from her middle.
            const Vec3 p = mesh.vertices[v];
            const float foot = kBones[p.x > 0 ? kFootR : kFootL].joint.x;
            // Measured against the ankle's own distance from the middle. With the joint at 0.1, a
            // corner at 0.13 is outward and one at 0.07 inward, on either foot.
            const bool out = std::abs(p.x) > std::abs(foot);
            ++(out ? outward : inward);
        }
        ASSERT_GT(outward + inward, 100) << id;
        // Most of it: the sandal's straps show some of their far side through the gaps.
        EXPECT_GT(outward, inward) << "shoe " << id << ": the painted side faces in";
    }
}

// None of her show poses holds both arms straight out to the sides, the stiff look of a
// figure that is not posed at all: the last one is what the result's photo keeps.
TEST_F(CharactersTest, NoShowPoseHoldsBothArmsStraightOutSideways) {
    EndFigure f = CreateEndFigure(1);
    Node* root = f.root;
    // Degrees between the arm (shoulder to hand) seen from in front of her and the level
    // line out of her side.
    auto offLevel = [&](const char* shoulder, const char* hand, float side) {
        const Vec3 a = Find(root, hand)->Position() - Find(root, shoulder)->Position();
        // The height difference is taken without sign, so raised and hanging arms count alike.
        // Straight out to the side is 0, straight down or up 90, and an arm across the body more
        // than 90. Depth is left out, as in a view from the front.
        return glm::degrees(std::atan2(std::abs(a.y), a.x * side));
    };
    for (int i = 1; i <= 5; ++i)
        for (float at : {0.4f, 1.0f, 1.6f}) {
            PoseAt(f.animator, "Pose" + std::to_string(i), at);
            // Her left is -x.
            const float most =
                std::max(offLevel("UpperArm.L", "Hand.L", -1), offLevel("UpperArm.R", "Hand.R", 1));
            // One arm more than 30 degrees off the level is enough, hence the larger of the two. A
            // figure with both arms straight out gives 0 for each.
            EXPECT_GT(most, 30.f) << "Pose" << i << " at " << at << " s";
        }
}

// The show asks for the order's shoe when it picks it, before the stage is up; only that
// one is built, and the stones the player set go into its holes once it joins.
TEST_F(CharactersTest, TheShowBuildsOnlyTheWornShoeOfTheOrderAndSetsThePlayersStonesInIt) {
    // The stones are instantiated by name from these templates, so they have to be registered
    // before any are asked for.
    content::play::RegisterDiamondTemplates();
    Node* stage = Node::Create("EndScene");
    stage->SetActive(false);  // as the end scene waits for its show
    EndFigure f = CreateEndFigure(2, stage);
    auto* show = f.root->AddComponent<game::RoleShow>();
    // The show's lists are filled in the figure's order, so one index means the same shoe in all
    // three.
    for (auto* r : f.shoeList) show->shoeList.emplace_back(r);
    for (auto* n : f.shoeDiamondR) show->shoeDiamondR.emplace_back(n);
    for (auto* n : f.shoeDiamondL) show->shoeDiamondL.emplace_back(n);
    show->prepareShoe = f.prepareShoe;

    show->SetCurrentShow(3);
    EXPECT_TRUE(ModelLibrary::Has(WornShoeModel(2, 3))) << "asked for when the show picks it";
    auto shoe3 = ModelLibrary::Get("Shoe3");
    int holes = 0;
    // A hole is a part by that name without a mesh, a mere place for a stone. More than one is
    // needed, so that both kinds of stone below are used.
    for (const auto& part : shoe3->parts) holes += part.name == "Hole" && !part.mesh;
    ASSERT_GT(holes, 1);
    std::vector<int> kinds;
    // Kinds alternate 2, 4, 2, 4, so stones put one hole too far along would show up as the wrong
    // kind.
    for (int h = 0; h < holes; ++h) kinds.push_back(h % 2 ? 4 : 2);
    show->SetDiamonds(kinds);  // before her shoes are there: kept until they join

    stage->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return f.shoeList[2]->sharedMesh != nullptr; }, 5));
    Step();
    for (int id : {1, 2}) {
        EXPECT_FALSE(ModelLibrary::Has(WornShoeModel(2, id))) << id << " was never shown";
        EXPECT_EQ(f.shoeList[static_cast<size_t>(id - 1)]->sharedMesh, nullptr) << id;
        EXPECT_EQ(f.shoeDiamondR[static_cast<size_t>(id - 1)]->ChildCount(), 0u) << id;
    }
    EXPECT_EQ(show->currentMR.Get(), f.shoeList[2]);
    // The stones, hole by hole, on both feet: each draws the look of the kind set there.
    std::map<int, MeshPtr> look;
    for (int kind : {2, 4}) {
        Node* stone = Resources::Instantiate("Items/Diamond" + std::to_string(kind));
        ASSERT_NE(stone, nullptr) << kind;
        auto* r = stone->GetComponentInChildren<MeshRenderer>(true);
        ASSERT_NE(r, nullptr) << kind;
        // Each kind is recognised by its mesh, read from a fresh stone.
        look[kind] = r->GetNode()->GetComponent<MeshFilter>()->sharedMesh;
    }
    // If both kinds shared a mesh, the comparison hole by hole could not tell them apart and would
    // pass for any order.
    ASSERT_NE(look[2], look[4]);
    for (Node* holder : {f.shoeDiamondR[2], f.shoeDiamondL[2]}) {
        ASSERT_EQ(holder->ChildCount(), static_cast<size_t>(holes)) << holder->name;
        for (int h = 0; h < holes; ++h)
            EXPECT_EQ(
                holder->GetChild(static_cast<size_t>(h))->GetComponent<MeshFilter>()->sharedMesh,
                look[kinds[static_cast<size_t>(h)]])
                << holder->name << " hole " << h;
    }
}

// Where she stands small on the stage her dense parts draw coarser levels (her worn
// shoe's most of all: its mesh is the shoe model's own); the close view of her shoes that
// opens the show keeps every full mesh. Coarse levels keep her skin: same bones, weights
// summing to one.
TEST_F(CharactersTest, FiguresDrawCoarseLevelsSmallOnTheStageAndFullMeshesInTheCloseView) {
    // The level of detail depends on the size on screen, so the screen is fixed to make the
    // expected levels hold.
    Engine::Get().SetScreenSize({720, 1280});
    // As the end stage stands her and the friend on her right behind her.
    EndFigure her = CreateEndFigure(1);
    her.root->SetLocalEulerAngles({0, 130, 0});
    her.root->SetLocalPosition({0.05f, 0, 0});
    ASSERT_NE(Wear(her, 2), nullptr);
    EndFigure fan = CreateEndFigure(1);
    fan.root->SetLocalEulerAngles({0, 160, 0});
    fan.root->SetLocalPosition({0.72f, 0, 1});
    ASSERT_NE(Wear(fan, 1), nullptr);
    Node* eye = Node::Create("MainCamera");
    auto* camera = eye->AddComponent<Camera>();

    auto levels = [](EndFigure& f) {
        std::map<std::string, int> out;
        std::vector<MeshLod*> lods;
        // Called without the flag for inactive nodes, so the hidden shoes are left out and the map
        // names just the one she wears.
        f.root->GetComponentsInChildren(lods);
        for (MeshLod* lod : lods) {
            out[lod->GetNode()->name] = lod->Current();
            auto* r = lod->GetNode()->GetComponent<SkinnedMeshRenderer>();
            EXPECT_EQ(r->sharedMesh, lod->levels[static_cast<size_t>(lod->Current())].mesh);
        }
        return out;
    };
    auto triangles = [](EndFigure& f) {
        size_t n = 0;
        for (auto* r : Skins(f.root))
            if (r->GetNode()->ActiveInHierarchy() && r->sharedMesh)
                n += r->sharedMesh->IndexCount() / 3;
        return n;
    };
    // Counted before any step has run with the camera in place, so nothing has switched to a
    // coarser level yet. The later counts are compared with this one.
    const size_t full = triangles(her);
    EXPECT_EQ(levels(her),
              (std::map<std::string, int>{{"Body", 0}, {"Face", 0}, {"Hair", 0}, {"Shoe2", 0}}));

    // The show's close view of her shoes.
    eye->SetPosition({0, 0.549f, -0.609f});
    eye->SetEulerAngles({46.151f, 0, 0});
    camera->fieldOfView = 40;
    Step();
    EXPECT_EQ(levels(her),
              (std::map<std::string, int>{{"Body", 0}, {"Face", 0}, {"Hair", 0}, {"Shoe2", 0}}));
    EXPECT_EQ(triangles(her), full);

    // The whole stage.
    eye->SetPosition({0.03f, 0.96f, -2.23f});
    eye->SetEulerAngles({7.118f, 1.273f, 0.469f});
    camera->fieldOfView = 60;
    Step();
    const auto small = levels(her);
    EXPECT_GT(small.at("Shoe2"), 0);
    for (const auto& [part, level] : levels(fan)) EXPECT_GT(level, 0) << "her friend's " << part;
    // Less than two thirds, in whole numbers: from 30000 triangles she has to come down below
    // 20000.
    EXPECT_LT(triangles(her) * 3, full * 2);
    EXPECT_LT(triangles(fan) * 3, full * 2);
    for (auto* r : Skins(fan.root)) {
        if (!r->sharedMesh || !r->GetNode()->ActiveInHierarchy()) continue;
        const Mesh& m = *r->sharedMesh;
        ASSERT_TRUE(m.HasSkin()) << r->GetNode()->name;
        // A coarse level is swapped in under the same bone list, so it needs a bind pose for each
        // of those bones.
        ASSERT_EQ(m.bindPoses.size(), r->bones.size()) << r->GetNode()->name;
        for (const Vec4& w : m.boneWeights) ASSERT_NEAR(w.x + w.y + w.z + w.w, 1, 1e-5f);
    }

    // Back to the close view: the full meshes again.
    eye->SetPosition({0, 0.549f, -0.609f});
    eye->SetEulerAngles({46.151f, 0, 0});
    camera->fieldOfView = 40;
    Step();
    // Equal again, not just close: coming near has to bring back the full meshes, so a level once
    // lowered must not stick.
    EXPECT_EQ(triangles(her), full);
}

}  // namespace
