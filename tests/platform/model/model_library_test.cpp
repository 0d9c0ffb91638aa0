/*
 * Checks that models registered by name are built once, on first use or by a background worker,
 * and then shared. The tests register builders that count their runs, ask for models through Get,
 * Instantiate or the worker, and compare the counts. The library is static, so the tests depend on
 * starting with it empty. Counters are atomic because the worker may raise them while the test
 * reads them, and builders hold them by reference, so no builder may run after its test has
 * returned.
 */
#include "platform/model/model_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/model/field.h"
#include "platform/model/isosurface.h"
#include "platform/model/revolve.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/resources.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using namespace platform::model;

// Adds a ready-made builder to the engine fixture: a body, a pivot on top of it and a lid on the
// pivot, which gives the tests a hierarchy, two materials and a node without a mesh.
class ModelLibraryTest : public testsupport::EngineTest {
protected:
    // A small model whose builds are counted.
    ModelBuilder Counted(std::atomic<int>& builds, int sleepMs = 0) {
        return [&builds, sleepMs] {
            if (sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            // Counted after the sleep, so a build that is still waiting does not show yet. Tests
            // that watch the count see builds that have got past their slow part.
            ++builds;
            Model m;
            int body = m.Add("Body", Revolve({{0.3f, 0}, {0.3f, 1}}, {.segments = 8}),
                             {.color = Color(1, 0.5f, 0.5f)});
            int lid = m.AddPivot("LidPivot", {0, 1, 0}, body);
            m.Add("Lid", Revolve({{0.32f, 0}, {0.1f, 0.1f}}, {.segments = 8}),
                  {.floats = {{"_Smoothness", 0.7f}}}, lid);
            return m;
        };
    }
};

TEST_F(ModelLibraryTest, BuiltOnceOnFirstUseAndShared) {
    std::atomic<int> builds{0};
    ModelLibrary::Register("Jar", Counted(builds), "Test");
    EXPECT_EQ(builds, 0);  // registering builds nothing
    // TryGet only looks: it gives null for a model that is registered but not built, and does not
    // start a build.
    EXPECT_EQ(ModelLibrary::TryGet("Jar"), nullptr);
    ModelPtr a = ModelLibrary::Get("Jar");
    ModelPtr b = ModelLibrary::Get("Jar");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(ModelLibrary::TryGet("Jar"), a);
    EXPECT_EQ(ModelLibrary::FamilyOf("Jar"), "Test");
    EXPECT_GT(a->VertexCount(), 0u);

    Node* one = ModelLibrary::Instantiate("Jar");
    Node* two = ModelLibrary::Instantiate("Jar");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->name, "Jar");
    Node* lid1 = one->FindChild("Body/LidPivot/Lid");
    Node* lid2 = two->FindChild("Body/LidPivot/Lid");
    ASSERT_TRUE(lid1 && lid2);
    EXPECT_EQ(lid1->Parent()->LocalPosition(), Vec3(0, 1, 0));
    // Each instance has its own nodes, but mesh and material are the same objects, so a change to
    // either would show in both jars.
    EXPECT_EQ(lid1->GetComponent<MeshFilter>()->sharedMesh,
              lid2->GetComponent<MeshFilter>()->sharedMesh);
    auto* r1 = lid1->GetComponent<MeshRenderer>();
    auto* r2 = lid2->GetComponent<MeshRenderer>();
    EXPECT_EQ(r1->SharedMaterial(), r2->SharedMaterial());
    EXPECT_FLOAT_EQ(r1->SharedMaterial()->GetFloat("_Smoothness"), 0.7f);
    EXPECT_EQ(one->FindChild("Body")->GetComponent<MeshRenderer>()->SharedMaterial()->GetColor(),
              Color(1, 0.5f, 0.5f));
    // The pivot exists only to be moved or turned; it carries no mesh.
    EXPECT_EQ(one->FindChild("Body/LidPivot")->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(builds, 1);

    // Also a template by path.
    Node* three = Resources::Instantiate("Models/Jar");
    ASSERT_TRUE(three);
    EXPECT_EQ(three->FindChild("Body")->GetComponent<MeshFilter>()->sharedMesh,
              one->FindChild("Body")->GetComponent<MeshFilter>()->sharedMesh);
}

TEST_F(ModelLibraryTest, WorkerBuildsEverythingAndFirstUseWaitsForIt) {
    std::atomic<int> slow{0}, quick{0};
    ModelLibrary::Register("Slow", Counted(slow, 80));
    ModelLibrary::Register("Quick", Counted(quick));
    EXPECT_EQ(ModelLibrary::PendingCount(), 2u);
    ModelLibrary::PrewarmInBackground();
    ModelLibrary::PrewarmInBackground();  // a second call starts no second worker
    // The worker is on "Slow" now or soon; asking for it waits rather than builds again.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Whichever thread gets to a model first, its builder must have run exactly once.
    ASSERT_TRUE(ModelLibrary::Get("Slow"));
    ASSERT_TRUE(ModelLibrary::Get("Quick"));
    EXPECT_EQ(slow, 1);
    EXPECT_EQ(quick, 1);
    // Waits at most about a second, so that a worker that hangs fails the check below instead of
    // blocking the run.
    for (int i = 0; i < 200 && ModelLibrary::PendingCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ModelLibrary::PendingCount(), 0u);
    // The builder sleeps for 80 ms; the lower limit of 50 ms leaves some slack for the clocks.
    EXPECT_GT(ModelLibrary::BuildSeconds("Slow"), 0.05);
    // A model registered after the worker finished is prewarmed by the next call.
    std::atomic<int> late{0};
    ModelLibrary::Register("Late", Counted(late));
    ModelLibrary::PrewarmInBackground();
    for (int i = 0; i < 200 && ModelLibrary::PendingCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(late, 1);
}

// Stopping the worker (as the app does before it exits) waits for the model it is on and
// leaves the rest to be built on first use.
TEST_F(ModelLibraryTest, StoppingTheWorkerFinishesItsModelAndLeavesTheRest) {
    std::atomic<int> builds{0};
    const char* const names[] = {"A", "B", "C", "D", "E", "F"};
    for (const char* name : names) ModelLibrary::Register(name, Counted(builds, 60));
    ModelLibrary::PrewarmInBackground();
    // Waits for the first finished build, so that the stop arrives when the worker has begun but
    // still has models left.
    for (int i = 0; i < 200 && builds == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ModelLibrary::StopBackground();
    const int byWorker = builds;
    EXPECT_GE(byWorker, 1);
    EXPECT_LT(byWorker, 6);
    // Every model is either built or pending. If the worker finished two, four must remain.
    EXPECT_EQ(ModelLibrary::PendingCount(), size_t(6 - byWorker));  // nothing left half-built
    // Longer than two builds of 60 ms, so a worker that was still alive would have raised the
    // count by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(builds, byWorker);  // the worker is gone
    // The first Get of each remaining model builds it here, on the main thread, which brings the
    // total to six.
    for (const char* name : names) EXPECT_TRUE(ModelLibrary::Get(name)) << name;
    EXPECT_EQ(builds, 6);
    ModelLibrary::StopBackground();  // nothing running: a no-op
}

// An early exit does not wait for the worker's whole model: stopping ends the build it is
// in (inside the mesher), also one asked for by another model's builder, and keeps
// nothing of either; both are built whole on first use afterwards.
TEST_F(ModelLibraryTest, StoppingTheWorkerCancelsTheBuildInProgress) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> innerPasses{0}, outerBuilds{0}, later{0};
    // Registered first, so the worker reaches Inner inside Outer's builder.
    ModelLibrary::Register("Outer", [&outerBuilds] {
        ModelPtr inner = ModelLibrary::Get("Inner");
        // Must not be reached when the build of Inner is cancelled: the cancel has to leave this
        // builder as well, which the check that outerBuilds is 0 confirms.
        ++outerBuilds;
        return inner ? *inner : Model{};
    });
    // On the worker it meshes for ever, so only a cancel inside Polygonize ends it; on
    // the main thread it is one ordinary build.
    ModelLibrary::Register("Inner", [&innerPasses, mainThread] {
        Shape ball;
        do {
            ++innerPasses;
            ball = Polygonize(Sphere(0.3f), {.resolution = 24});
        } while (std::this_thread::get_id() != mainThread);
        Model m;
        m.Add("Ball", ball);
        return m;
    });
    ModelLibrary::Register("Later", Counted(later));
    ModelLibrary::PrewarmInBackground();
    // A second pass proves that the worker has completed one mesh and is now in the endless loop.
    // The wait is limited to about four seconds.
    for (int i = 0; i < 2000 && innerPasses < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // This must come before the watchdog is started: a fatal assertion returns from the test, and
    // destroying a thread that has not been joined ends the program.
    ASSERT_GE(innerPasses, 2) << "the worker never reached the endless build";

    std::atomic<bool> stopped{false};
    // If the cancel fails, StopBackground never returns and no check after it can run. This thread
    // gives it about a minute and then ends the whole process with a message.
    std::thread watchdog([&stopped] {
        for (int i = 0; i < 600 && !stopped; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (stopped) return;
        std::fprintf(stderr,
                     "StopBackground did not return: the build in progress was not cancelled\n");
        std::_Exit(1);
    });
    ModelLibrary::StopBackground();
    // Set before the join, otherwise the watchdog would run out its minute and end the process
    // although the stop had worked.
    stopped = true;
    watchdog.join();

    EXPECT_EQ(ModelLibrary::TryGet("Inner"), nullptr);
    // Outer, Inner and Later are all still to be built, the first two although their builds had
    // begun.
    EXPECT_EQ(ModelLibrary::PendingCount(), 3u) << "nothing built or left half-built";
    EXPECT_EQ(later, 0);
    EXPECT_EQ(outerBuilds, 0);
    const int passesByWorker = innerPasses;
    // Building Outer builds Inner on the way. On the main thread Inner's loop ends after one pass,
    // so the count rises by exactly one.
    ModelPtr outer = ModelLibrary::Get("Outer");
    ASSERT_TRUE(outer);
    EXPECT_GT(outer->VertexCount(), 0u);
    EXPECT_EQ(innerPasses, passesByWorker + 1);
    EXPECT_EQ(outerBuilds, 1);
    EXPECT_TRUE(ModelLibrary::TryGet("Inner"));
}

TEST_F(ModelLibraryTest, BuildNextBuildsOneAtATimeWithoutThreads) {
    std::atomic<int> a{0}, b{0};
    ModelLibrary::Register("A", Counted(a));
    ModelLibrary::Register("B", Counted(b));
    EXPECT_TRUE(ModelLibrary::BuildNext());
    // Which of the two comes first is left open; only the sum is certain after one call.
    EXPECT_EQ(a + b, 1);
    EXPECT_TRUE(ModelLibrary::BuildNext());
    // False means that nothing was left to build, so a caller can repeat BuildNext until then.
    EXPECT_FALSE(ModelLibrary::BuildNext());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(ModelLibraryTest, RegisteringAgainReplacesTheModel) {
    std::atomic<int> first{0}, second{0};
    ModelLibrary::Register("Pot", Counted(first));
    ModelPtr before = ModelLibrary::Get("Pot");
    // Replacing the builder also drops the model already built: the next Get runs the new builder,
    // and the name is still listed once.
    ModelLibrary::Register("Pot", Counted(second));
    ModelPtr after = ModelLibrary::Get("Pot");
    EXPECT_NE(before, after);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ModelLibrary::Names(), std::vector<std::string>{"Pot"});
}

TEST_F(ModelLibraryTest, FailuresLogAndCarryOn) {
    // A builder that throws must not take the caller down. Its message is logged and the name
    // gives an empty model, while a name never registered gives null.
    ModelLibrary::Register("Broken", []() -> Model { throw std::runtime_error("bad profile"); });
    // This builder asks for the model it is building. Waiting for that build would never end and
    // starting it again would recurse without limit, so the library has to notice the loop and log
    // it.
    ModelLibrary::Register("Loop", []() -> Model { return Model(*ModelLibrary::Get("Loop")); });
    ScopedLogCapture log;
    EXPECT_EQ(ModelLibrary::Get("Nope"), nullptr);
    EXPECT_EQ(ModelLibrary::Instantiate("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("no model named \"Nope\""));
    ModelPtr broken = ModelLibrary::Get("Broken");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->Empty());
    EXPECT_TRUE(log.Contains("bad profile"));
    // An empty model still gives a node, one without children, so callers need not treat a failed
    // build as a missing model.
    Node* n = ModelLibrary::Instantiate("Broken");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->ChildCount(), 0u);
    ModelPtr loop = ModelLibrary::Get("Loop");
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->Empty());
    EXPECT_TRUE(log.Contains("asks for itself"));
}

}  // namespace
