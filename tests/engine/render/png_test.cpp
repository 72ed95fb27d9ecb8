/*
 * Round-trips small images through the PNG encoder and decoder, once via a file in the test
 * sandbox and once purely in memory, then checks the failure paths. Saving reports failure as a
 * non-empty string, encoding as an empty byte vector, and reading as a failed Result carrying a
 * message and code.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/png.h"
#include "support/png_file.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

TEST(Png, ASavedImageDecodesToTheSamePixels) {
    engine::Image img("Pattern", 5, 3);
    // The largest values, 4 * 50 and 2 * 100, are both 200 and fit a byte. Each pixel differs from
    // the others and the image is not square, so flipped rows or swapped axes would show.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.SetPixel(x, y, {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7,
                                static_cast<std::uint8_t>(255 - x)});
    const std::string path = testing_support::TestWorld::SandboxDir() + "/pattern.png";
    ASSERT_EQ(engine::SavePng(img, path), "");
    const math::Result<engine::Image> decoded = engine::LoadPng(path);
    ASSERT_TRUE(decoded) << decoded.error().message;
    ASSERT_EQ(decoded->width, 5);
    ASSERT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->rgba, img.rgba) << "row 0 stays the top row";
    const math::Result<engine::Image> from_bytes = engine::DecodePng(engine::EncodePng(img));
    ASSERT_TRUE(from_bytes);
    EXPECT_EQ(from_bytes->rgba, img.rgba);
    // A successful save must leave no file with this suffix beside the image.
    EXPECT_FALSE(fs::exists(path + ".part"));
}

TEST(Png, FailuresSayWhyAndLeaveNoFileBehind) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    engine::Image img("One", 1, 1);
    const std::string missing = dir + "/no/such/folder/shot.png";
    const std::string error = engine::SavePng(img, missing);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_NE(engine::SavePng(engine::Image{}, dir + "/empty.png"), "");
    EXPECT_FALSE(fs::exists(dir + "/empty.png"));
    engine::Image short_pixels("Short", 4, 4);
    // Width and height still say 4 x 4, which needs 64 bytes at four per pixel; 8 bytes cover two
    // pixels.
    short_pixels.rgba.resize(8);  // fewer bytes than 4 x 4 pixels
    EXPECT_NE(engine::SavePng(short_pixels, dir + "/short.png"), "");
    EXPECT_TRUE(engine::EncodePng(short_pixels).empty());
}

// Reading refuses what is not a whole PNG with a reason, never a crash.
TEST(Png, ReadingMalformedInputIsAnError) {
    const std::vector<std::uint8_t> png = engine::EncodePng(engine::Image("Two", 2, 2));
    // In order: no bytes at all, text shorter than the eight-byte PNG signature, and a real PNG
    // cut off halfway.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'n', 'o', 't', ' ', 'p', 'n', 'g'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
    };
    for (const auto& bytes : bad) {
        const math::Result<engine::Image> decoded = engine::DecodePng(bytes);
        ASSERT_FALSE(decoded) << bytes.size() << " bytes";
        EXPECT_NE(decoded.error().message, "");
    }
    const math::Result<engine::Image> missing = engine::LoadPng(testing_support::TestWorld::SandboxDir() + "/none.png");
    ASSERT_FALSE(missing);
    // The code lets callers tell an absent file from a damaged one.
    EXPECT_EQ(missing.error().code, math::ErrorCode::NotFound);
}

}  // namespace
