#include "math/mat4.h"

#include <gtest/gtest.h>

#include "expect_math.h"

namespace {

using namespace math;

TEST(Mat4, ColumnMajorLayoutAndBuilderOrder) {
    const Mat4 t = Mat4::Translate(Vec3(1, 2, 3));
    EXPECT_EQ(t.data()[12], 1);
    EXPECT_EQ(t.data()[13], 2);
    EXPECT_EQ(t.data()[14], 3);
    EXPECT_EQ(t(0, 3), 1);
    // A * B applies B first: scale, then move.
    EXPECT_TRUE(Near((t * Mat4::Scale(Vec3(2, 2, 2))).MultiplyPoint3x4(Vec3(1, 1, 1)), Vec3(3, 4, 5)));
    EXPECT_TRUE(Near((Mat4::Scale(Vec3(2, 2, 2)) * t).MultiplyPoint3x4(Vec3(1, 1, 1)), Vec3(4, 6, 8)));
    EXPECT_TRUE(Near(t.MultiplyVector(Vec3(1, 1, 1)), Vec3(1, 1, 1)));
    EXPECT_TRUE(t.Transpose().GetRow(3) == t.GetColumn(3));
}

TEST(Mat4, TRSMatchesQuaternionAndScale) {
    const Vec3 pos(1, -2, 3), scale(2, 0.5f, -1);
    const Quat rot = Quat::Euler(30, -60, 45);
    const Mat4 m = Mat4::TRS(pos, rot, scale);
    for (const Vec3 p : {Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(-4, 0.5f, 7)})
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), pos + rot * Vec3::Scale(scale, p)));
    EXPECT_TRUE(Near(Mat4::Rotate(rot).MultiplyVector(Vec3::Forward()), rot * Vec3::Forward()));
    EXPECT_TRUE(Near(m.GetPosition(), pos));
    EXPECT_NEAR(m.Determinant(), scale.x * scale.y * scale.z, 1e-5);
}

TEST(Mat4, GeneralInverse) {
    const Mat4 trs = Mat4::TRS(Vec3(5, 6, 7), Quat::Euler(10, 20, 30), Vec3(1, 2, 3));
    const Mat4 proj = Mat4::Perspective(60, 16.0f / 9, 0.3f, 1000);
    Mat4 skewed = Mat4::Identity();
    skewed(0, 1) = 0.5f;
    skewed(3, 0) = 0.25f;
    for (const Mat4& m : {trs, proj, skewed, trs * skewed}) {
        EXPECT_TRUE(NearMat(m * m.Inverse(), Mat4::Identity(), 1e-4f));
        EXPECT_TRUE(NearMat(m.Inverse() * m, Mat4::Identity(), 1e-4f));
    }
    EXPECT_TRUE(NearMat(Mat4::Scale(Vec3(1, 0, 1)).Inverse(), Mat4::Zero(), 0));
}

TEST(Mat4, PerspectiveProjectsPointsInFrontOfTheCameraIntoClipRange) {
    // A camera at z = -10 looking along +z at the origin.
    const Mat4 view = Mat4::LookAt(Vec3(0, 0, -10), Vec3::Zero());
    const Mat4 proj = Mat4::Perspective(60, 1.5f, 0.5f, 100);
    const Mat4 vp = proj * view;

    const Vec4 centre = vp * Vec4(Vec3::Zero(), 1);
    EXPECT_GT(centre.w, 0);
    const Vec3 ndc = vp.MultiplyPoint(Vec3::Zero());
    EXPECT_TRUE(Near(Vec3(ndc.x, ndc.y, 0), Vec3::Zero()));
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
    // The world's right and up stay right and up on screen (no mirror).
    EXPECT_GT(vp.MultiplyPoint(Vec3(1, 0, 0)).x, 0);
    EXPECT_GT(vp.MultiplyPoint(Vec3(0, 1, 0)).y, 0);
    // Near and far planes land on -1 and +1; behind the camera w turns negative.
    EXPECT_NEAR(vp.MultiplyPoint(Vec3(0, 0, -9.5f)).z, -1, 1e-4);
    EXPECT_NEAR(vp.MultiplyPoint(Vec3(0, 0, 90)).z, 1, 1e-4);
    EXPECT_LT((vp * Vec4(Vec3(0, 0, -11), 1)).w, 0);
    // The top edge of the field of view maps to y = 1.
    const float half_height = 10 * std::tan(30 * kDeg2Rad);
    EXPECT_NEAR(vp.MultiplyPoint(Vec3(0, half_height, 0)).y, 1, 1e-4);
    EXPECT_NEAR(vp.MultiplyPoint(Vec3(half_height * 1.5f, 0, 0)).x, 1, 1e-4);
}

TEST(Mat4, ViewMatrixFollowsCameraPose) {
    // A camera turned to look along +x sees a point on +x straight ahead at the given depth.
    const Quat look_right = Quat::Euler(0, 90, 0);
    const Mat4 view = Mat4::WorldToCamera(Vec3(1, 2, 3), look_right);
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(Vec3(6, 2, 3)), Vec3(0, 0, -5)));
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(Vec3(1, 3, 3)), Vec3(0, 1, 0)));
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(Vec3(1, 2, 2)), Vec3(1, 0, 0)));  // world -z is the camera's right
    EXPECT_TRUE(NearMat(Mat4::LookAt(Vec3(1, 2, 3), Vec3(6, 2, 3)), view));
}

TEST(Mat4, OrthoMapsTheBoxToClipCube) {
    const Mat4 o = Mat4::Ortho(-4, 4, -3, 3, 1, 11);
    EXPECT_TRUE(Near(o.MultiplyPoint(Vec3(-4, -3, -1)), Vec3(-1, -1, -1)));
    EXPECT_TRUE(Near(o.MultiplyPoint(Vec3(4, 3, -11)), Vec3(1, 1, 1)));
    EXPECT_TRUE(Near(o.MultiplyPoint(Vec3(0, 0, -6)), Vec3(0, 0, 0)));
}

}  // namespace
