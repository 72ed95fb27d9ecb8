/*
 * Draws shapes, text and blends into a 16x16 image and checks the result by counting covered
 * pixels or reading single ones. Each test starts from a fully clear image, so coverage is simply
 * the number of pixels whose alpha is above zero, and a test that draws several shapes clears the
 * image in between.
 */
#include <gtest/gtest.h>

#include "game/content/image_painter.h"

using game::ImagePainter;
using math::Color;

namespace {

// The painter is constructed on img, so img has to be declared first.
struct PainterTest : ::testing::Test {
    engine::Image img{"t", 16, 16};
    ImagePainter paint{img};
    void SetUp() override { paint.Fill(Color::Clear()); }

    int Covered() const {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += img.GetPixel(x, y).a > 0;
        return n;
    }
};

TEST_F(PainterTest, ShapesCoverThePixelsWhoseCentresTheyContain) {
    paint.Rect(2, 3, 4, 5, Color::Red());
    EXPECT_EQ(Covered(), 20);
    EXPECT_EQ(img.GetPixel(2, 3).r, 255);
    EXPECT_EQ(img.GetPixel(5, 7).r, 255);
    EXPECT_EQ(img.GetPixel(6, 7).a, 0);
    EXPECT_EQ(img.GetPixel(5, 8).a, 0);

    paint.Fill(Color::Clear());
    paint.Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, Color::Green());
    EXPECT_EQ(Covered(), 16);  // the same square as Rect(0, 0, 4, 4)

    paint.Fill(Color::Clear());
    // Centres lie at half pixels, so each quadrant has offsets 0.5, 1.5 and 2.5. Of those nine
    // pairs only (2.5, 2.5) is farther than 3, which leaves 8 per quadrant.
    paint.Circle(8, 8, 3, Color::Blue());
    EXPECT_EQ(Covered(), 32);  // pixel centres within 3 of (8, 8)
    EXPECT_EQ(img.GetPixel(7, 7), img.GetPixel(8, 8));
}

TEST_F(PainterTest, DrawingOffTheImageIsClipped) {
    // Spans -10 to 2 on both axes, so just the 2x2 corner lands on the image. The other three
    // calls lie wholly outside and must add nothing.
    paint.Rect(-10, -10, 12, 12, Color::White());
    paint.Circle(40, 40, 5, Color::White());
    paint.Line(-5, 20, 30, 20, 2, Color::White());
    paint.Text(30, 30, 2, "far away", Color::White());
    EXPECT_EQ(Covered(), 4);
}

TEST_F(PainterTest, BlendingMixesByAlpha) {
    paint.Fill(Color::Black());
    paint.Blend(1, 1, {1, 1, 1, 0.5f});
    const auto p = img.GetPixel(1, 1);
    // Half of 255 is 127.5, so the tolerance of 1 allows either rounding.
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.a, 255);
    paint.Clear(0, 0, 2, 2);
    EXPECT_EQ(img.GetPixel(1, 1).a, 0);
}

TEST_F(PainterTest, TextAndOutlineMarkPixels) {
    const float w = paint.Text(1, 1, 1, "A1", Color::White());
    EXPECT_GT(w, 6);
    EXPECT_FLOAT_EQ(w, ImagePainter::TextWidth("A1", 1));
    const int text = Covered();
    EXPECT_GT(text, 8);
    paint.Outline(Color::Black());
    EXPECT_GT(Covered(), text);
}

}  // namespace
