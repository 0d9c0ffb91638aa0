// Each shoe drawn offscreen in the game's light: a picture with colour in it, the shoe
// inside the bounds the camera projects it to, nothing of it outside them.
#include <gtest/gtest.h>

#include "content/models/shoe_models.h"
#include "model_render_fixture.h"

namespace {

using platform::Vec3;

class ShoeRenderTest : public testsupport::ModelRenderTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShoeRenderTest, ShoeDrawsWhereTheCameraProjectsIt) {
    // Looking above the shoe, so it sits low in the picture: a picture upside down or
    // shifted would not match the projection.
    const Result r = Draw(content::models::ShoeModelName(GetParam()), Vec3(0.02f, 0.2f, -0.62f),
                          Vec3(-0.01f, 0.11f, 0));
    EXPECT_GT(r.distinctColours, 30) << "the picture is nearly flat";
    EXPECT_GT(r.changedInside, r.inside / 5) << "the shoe hardly shows in its bounds";
    EXPECT_LE(r.changedOutside, kWidth * kHeight / 200) << "the shoe shows outside its bounds";
}

INSTANTIATE_TEST_SUITE_P(Models, ShoeRenderTest, ::testing::Values(1, 2, 3));

}  // namespace
