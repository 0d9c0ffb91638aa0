// The foot and the tape ruler drawn offscreen in the game's light, seen from the measuring
// step's side: a picture with colour in it, each model inside the bounds the camera
// projects it to, nothing of it outside them.
#include <gtest/gtest.h>

#include "model_render_fixture.h"

namespace {

using platform::Vec3;

class FootRenderTest : public testsupport::ModelRenderTest {};

TEST_F(FootRenderTest, FootDrawsWhereTheCameraProjectsIt) {
    // Looking down in front of the toes, so the foot sits high in the picture.
    const Result r = Draw("Foot", Vec3(0.0f, 0.55f, -0.62f), Vec3(0, 0.0f, -0.12f));
    EXPECT_GT(r.distinctColours, 30) << "the picture is nearly flat";
    EXPECT_GT(r.changedInside, r.inside / 5) << "the foot hardly shows in its bounds";
    EXPECT_LE(r.changedOutside, kWidth * kHeight / 200) << "the foot shows outside its bounds";
}

TEST_F(FootRenderTest, TapeRulerDrawsWhereTheCameraProjectsIt) {
    // From above, the tape running off to the left, the case low in the picture.
    const Result r = Draw("TapeRuler", Vec3(-0.1f, 0.3f, -0.2f), Vec3(-0.1f, 0.0f, 0.04f));
    EXPECT_GT(r.distinctColours, 20) << "the picture is nearly flat";
    EXPECT_GT(r.changedInside, r.inside / 10) << "the ruler hardly shows in its bounds";
    EXPECT_LE(r.changedOutside, kWidth * kHeight / 200) << "the ruler shows outside its bounds";
}

}  // namespace
