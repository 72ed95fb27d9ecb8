/*
 * Checks that points, vectors and directions pass correctly through a chain of position, rotation
 * and scale levels, listed from root to leaf. The level-by-level functions are compared with the
 * combined world matrix, and each inverse with its forward function. Points take translation,
 * rotation and scale, vectors skip translation, and directions only rotate. Single levels, empty
 * chains and zero scales are covered separately with hand-computed results.
 */
#include "math/transform_math.h"

#include <vector>

#include <gtest/gtest.h>

#include "expect_math.h"

namespace {

using namespace math;

// Root, a rotated non-uniformly scaled middle, and a leaf: the case where shortcuts
// (multiplying scales, ignoring order) give wrong answers.
class TransformChain : public ::testing::Test {
protected:
    // The order matters: the first entry is the root and each later one is local to the entry
    // before it. The leaf is rotated under the middle's uneven scale, which shears it, so no
    // single position, rotation and scale can describe the whole chain.
    std::vector<Trs> chain = {
        {Vec3(10, 0, -5), Quat::Euler(0, 90, 0), Vec3(2, 2, 2)},
        {Vec3(1, 2, 3), Quat::Euler(30, 0, 45), Vec3(1, 3, 0.5f)},
        {Vec3(-1, 0.5f, 2), Quat::Euler(-20, 10, 5), Vec3(1.5f, 1, 1)},
    };
    // The origin isolates translation, while the other points also exercise rotation and scale.
    const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(-4, 0.5f, 7)};
};

TEST_F(TransformChain, PointsAndVectorsMatchTheWorldMatrix) {
    const Mat4 world = LocalToWorldMatrix(chain);
    for (const Vec3 p : points) {
        EXPECT_TRUE(Near(TransformPoint(chain, p), world.MultiplyPoint3x4(p), 1e-3f));
        EXPECT_TRUE(Near(TransformVector(chain, p), world.MultiplyVector(p), 1e-3f));
    }
    EXPECT_TRUE(Near(WorldPosition(chain), world.GetPosition(), 1e-4f));
    EXPECT_TRUE(Near(TransformPoint(chain, Vec3::Zero()), WorldPosition(chain), 1e-4f));
}

TEST_F(TransformChain, InversesUndoTheForwardTransforms) {
    const Mat4 to_local = WorldToLocalMatrix(chain);
    EXPECT_TRUE(NearMat(to_local * LocalToWorldMatrix(chain), Mat4::Identity(), 1e-4f));
    // The chain's inverse must also agree with the general inverse of the combined matrix.
    EXPECT_TRUE(NearMat(to_local, LocalToWorldMatrix(chain).Inverse(), 1e-4f));
    for (const Vec3 p : points) {
        EXPECT_TRUE(Near(InverseTransformPoint(chain, TransformPoint(chain, p)), p, 1e-3f));
        EXPECT_TRUE(Near(InverseTransformVector(chain, TransformVector(chain, p)), p, 1e-3f));
        EXPECT_TRUE(Near(InverseTransformDirection(chain, TransformDirection(chain, p)), p, 1e-4f));
        EXPECT_TRUE(Near(to_local.MultiplyPoint3x4(p), InverseTransformPoint(chain, p), 1e-3f));
    }
}

TEST_F(TransformChain, DirectionsOnlyRotate) {
    const Vec3 d(1, 2, 3);
    // The length stays sqrt(14), about 3.74, although the levels scale by up to 3.
    EXPECT_NEAR(TransformDirection(chain, d).Length(), d.Length(), 1e-4);
    EXPECT_TRUE(Near(TransformDirection(chain, d), WorldRotation(chain) * d));
    // Parents multiply from the left, so the leaf's rotation is applied first.
    EXPECT_TRUE(SameRotation(WorldRotation(chain), chain[0].rotation * chain[1].rotation * chain[2].rotation));
}

TEST(TransformMath, SingleLevelAndEmptyChain) {
    const Trs t{Vec3(1, 2, 3), Quat::Euler(0, 90, 0), Vec3(2, 2, 2)};
    // Scaling makes forward (0, 0, 2), the yaw turns it to (2, 0, 0), and adding the position
    // gives (3, 2, 3).
    EXPECT_TRUE(Near(TransformPoint(t, Vec3::Forward()), Vec3(3, 2, 3)));
    EXPECT_TRUE(Near(InverseTransformPoint(t, Vec3(3, 2, 3)), Vec3::Forward()));
    EXPECT_TRUE(Near(TransformDirection(t, Vec3::Forward()), Vec3::Right()));
    EXPECT_TRUE(Near(TransformVector(t, Vec3::Forward()), Vec3(2, 0, 0)));
    EXPECT_TRUE(Near(InverseTransformVector(t, Vec3(2, 0, 0)), Vec3::Forward()));
    EXPECT_TRUE(Near(TransformPoint(TrsChain{}, Vec3(4, 5, 6)), Vec3(4, 5, 6)));
    // The tolerance is 0: with nothing to multiply, the identity must be exact.
    EXPECT_TRUE(NearMat(LocalToWorldMatrix(TrsChain{}), Mat4::Identity(), 0));
}

TEST(TransformMath, LossyScale) {
    const std::vector<Trs> aligned = {{Vec3(), Quat::Euler(0, 45, 0), Vec3(2, 3, 4)},
                                      {Vec3(1, 1, 1), Quat::Identity(), Vec3(0.5f, 1, -1)}};
    // The axes line up, so scales multiply by component: 2 * 0.5, 3 * 1, 4 * -1. The negative sign
    // is kept, and the parent's own turn has no effect.
    EXPECT_TRUE(Near(LossyScale(aligned), Vec3(1, 3, -4)));
    // A child turned 90 degrees about y swaps which parent axes its x and z lie along.
    const std::vector<Trs> turned = {{Vec3(), Quat::Identity(), Vec3(2, 1, 5)},
                                     {Vec3(), Quat::Euler(0, 90, 0), Vec3::One()}};
    // The child's x lies along the parent's z and takes its 5, while its z takes the 2 from the
    // parent's x.
    EXPECT_TRUE(Near(LossyScale(turned), Vec3(5, 1, 2)));
}

TEST(TransformMath, ZeroScaleFlattensInsteadOfProducingNaN) {
    const Trs flat{Vec3(1, 0, 0), Quat::Identity(), Vec3(1, 0, 1)};
    // Removing the position leaves (1, 5, 3). Dividing y by its zero scale would give infinity, so
    // y becomes 0 while x and z are still recovered.
    const Vec3 local = InverseTransformPoint(flat, Vec3(2, 5, 3));
    EXPECT_TRUE(Near(local, Vec3(1, 0, 3)));
    const Mat4 inv = InverseTRS(flat);
    for (float v : inv.m) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
