/*
 * Places cameras in a test world and checks how they map points and rays, which pixels they cover,
 * which one is the main camera and in what order they draw. The mapping tests mostly hold one
 * calculation against another, such as a round trip, the projection matrices or the transform's
 * forward axis. Expected pixel values rest on a screen of 1280 by 720 until a test resizes it. The
 * tests on choosing and drawing change depth, enabled and active state step by step, so each check
 * there depends on the lines before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"

using engine::Camera;
using math::Vec2;
using math::Vec3;
using render_test::AddCamera;

namespace {

// Measures the straight distance between the points, not each component, and does not stop the
// test, so a loop reports every point that is off.
void ExpectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
    EXPECT_LT((a - b).Length(), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                           << ", " << b.y << ", " << b.z << ")";
}

// A new fixture, and so a new world, is built for each test; cameras from one test cannot turn up
// in another.
struct CameraTest : ::testing::Test {
    render_test::NullWorld w;
};

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays) {
    struct Case {
        const char* name;
        bool orthographic;
        engine::ViewportRect rect;
    };
    const Case cases[] = {
        {"perspective, full screen", false, {0, 0, 1, 1}},
        {"perspective, right half", false, {0.5f, 0, 0.5f, 1}},
        {"orthographic, full screen", true, {0, 0, 1, 1}},
        {"orthographic, top-left quarter", true, {0, 0.5f, 0.5f, 0.5f}},
    };
    // Off the origin and turned about all three axes, so a swapped axis or a wrong sign cannot
    // cancel out. The one camera serves every case, which is why each case sets both the
    // projection and the rect.
    Camera* cam = AddCamera(w.e, {3, 4, -5}, {20, 30, 10});
    for (const Case& c : cases) {
        cam->orthographic = c.orthographic;
        cam->rect = c.rect;
        for (Vec3 world : {Vec3(0, 0, 0), Vec3(4, 5, 2), Vec3(-3, 1, 8)}) {
            // The z of the screen point is needed for the way back: without a depth, a pixel
            // stands for a whole ray and not for one point.
            const Vec3 screen = cam->WorldToScreenPoint(world);
            ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f, c.name);
        }
        // The middle of the camera's rect, at distance 7, lies 7 along its forward axis.
        const engine::Viewport px = cam->pixelRect();
        // For the right half of the screen pixelRect is {640, 0, 640, 720}, which puts the centre
        // at (960, 360).
        const Vec3 centre{px.x + px.width * 0.5f, px.y + px.height * 0.5f, 7};
        ExpectNear(cam->ScreenToWorldPoint(centre), cam->transform().position() + cam->transform().forward() * 7, 1e-3f, c.name);
    }
}

TEST_F(CameraTest, ScreenMappingAgreesWithTheMatricesTheGpuUses) {
    Camera* cam = AddCamera(w.e, {1, 2, -6}, {10, -20, 0});
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        const math::Mat4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix();
        for (Vec3 world : {Vec3(0, 0, 0), Vec3(2, -1, 3), Vec3(-4, 3, 10)}) {
            const Vec3 ndc = clip.MultiplyPoint(world);
            const Vec3 vp = cam->WorldToViewportPoint(world);
            // Clip coordinates run from -1 to 1 and viewport coordinates from 0 to 1, so -1 maps
            // to 0, 0 to 0.5 and 1 to 1. The z values are not compared, because the viewport's z
            // is a distance.
            EXPECT_NEAR(vp.x, (ndc.x + 1) / 2, 1e-4f) << (ortho ? "ortho" : "perspective");
            EXPECT_NEAR(vp.y, (ndc.y + 1) / 2, 1e-4f) << (ortho ? "ortho" : "perspective");
            EXPECT_GT(vp.z, 0);  // in front: the distance along forward
        }
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlane) {
    Camera* cam = AddCamera(w.e, {0, 1, 0}, {0, 90, 0});  // looking along +x
    const math::Ray centre = cam->ScreenPointToRay({640, 360});
    ExpectNear(centre.direction, Vec3::Right(), 1e-4f, "centre ray");
    // The camera stands at (0, 1, 0) facing +x, so its near plane is reached at x = nearClipPlane
    // with y still 1.
    ExpectNear(centre.origin, Vec3(cam->nearClipPlane, 1, 0), 1e-4f, "centre origin");
    const math::Ray corner = cam->ScreenPointToRay({0, 0});
    EXPECT_LT(corner.direction.y, 0);  // bottom-left goes down...
    EXPECT_GT(corner.direction.z, 0);  // ...and to the camera's left, +z when facing +x
    EXPECT_NEAR(corner.direction.Length(), 1, 1e-5f);

    cam->orthographic = true;
    const math::Ray ortho = cam->ScreenPointToRay({0, 0});
    ExpectNear(ortho.direction, Vec3::Right(), 1e-4f, "orthographic rays are parallel");
    // orthographicSize is half the height of the view, so the bottom edge lies that far below the
    // camera's y of 1.
    EXPECT_NEAR(ortho.origin.y, 1 - cam->orthographicSize, 1e-3f);
}

TEST_F(CameraTest, PixelRectAndAspectFollowTheScreen) {
    Camera* cam = AddCamera(w.e, {}, {});
    cam->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(cam->pixelRect(), (engine::Viewport{640, 0, 640, 720}));
    // The aspect comes from the camera's own 640 by 720 pixels, not from the whole screen.
    EXPECT_NEAR(cam->aspect(), 640.0f / 720.0f, 1e-5f);
    w.e.screen().SetSize(800, 600);
    // Nothing is set on the camera after the resize: half of 800 is 400, so the rect is worked out
    // from the current screen size.
    EXPECT_EQ(cam->pixelRect(), (engine::Viewport{400, 0, 400, 600}));
    cam->rect = {0.9f, 0.9f, 0.5f, 0.5f};  // hangs off the screen: clipped
    // The corner is at 0.9 * 800 = 720 and 0.9 * 600 = 540. Unclipped, the size would be 400 by
    // 300; only 80 by 60 pixels remain before the screen's edges.
    EXPECT_EQ(cam->pixelRect(), (engine::Viewport{720, 540, 80, 60}));
}

TEST_F(CameraTest, MainCameraIsTheEnabledTaggedOneWithTheLowestDepth) {
    EXPECT_EQ(Camera::Main(w.e), nullptr);
    Camera* untagged = AddCamera(w.e, {}, {}, false);
    EXPECT_EQ(Camera::Main(w.e), nullptr) << "an untagged camera is not the main camera";
    Camera* first = AddCamera(w.e, {}, {});
    first->depth = 0;
    Camera* second = AddCamera(w.e, {}, {});
    second->depth = -1;
    EXPECT_EQ(Camera::Main(w.e), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(w.e), first);
    // Deactivating the object rules a camera out just as disabling the component does, even though
    // first itself is still enabled.
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(w.e), nullptr);
    second->SetEnabled(true);
    EXPECT_EQ(Camera::Main(w.e), second);
    // Destroys the object and its camera at once, so second must not be used after this line. What
    // remains is inactive or untagged, hence no main camera.
    w.e.DestroyImmediate(&second->gameObject());
    EXPECT_EQ(Camera::Main(w.e), nullptr);
    (void)untagged;

    // Another engine's cameras are its own.
    render_test::NullWorld other;
    Camera* theirs = AddCamera(other.e, {}, {});
    EXPECT_EQ(Camera::Main(other.e), theirs);
    EXPECT_EQ(Camera::Main(w.e), nullptr);
    EXPECT_EQ(Camera::main(), nullptr) << "outside a frame no engine is current";
}

TEST_F(CameraTest, EveryEnabledCameraDrawsInDepthOrder) {
    auto mesh = std::make_shared<engine::Mesh>(engine::meshes::Box());
    render_test::AddMeshObject(w.e, mesh, render_test::Colored(math::Color::White()), {0, 0, 0});
    Camera* back = AddCamera(w.e, {0, 0, -5}, {});
    Camera* front = AddCamera(w.e, {0, 0, -5}, {}, false);
    back->depth = 2;
    front->depth = 1;
    // The camera named front comes first because its depth is 1 against 2, although it was added
    // later and has no main-camera tag.
    EXPECT_EQ(Camera::AllCameras(w.e), (std::vector<Camera*>{front, back}));
    // One mesh seen by two cameras makes two draw calls.
    EXPECT_EQ(w.Frame().draw_calls, 2);
    front->SetEnabled(false);
    EXPECT_EQ(w.Frame().draw_calls, 1);
    back->cullingMask = 0;  // sees no layer
    EXPECT_EQ(w.Frame().draw_calls, 0);
}

}  // namespace
