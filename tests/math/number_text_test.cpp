/*
 * Checks the conversion of numbers to text and back. Formatting rounds to 7 significant digits for
 * float and 15 for double, then picks plain or exponent form by size. Parsing accepts only a
 * whole, well-formed decimal number and otherwise returns an empty optional. The last tests tie
 * both directions together over random floats and make sure that the global locale changes
 * neither.
 */
#include "math/number_text.h"

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <locale>

#include <gtest/gtest.h>

#include "math/random.h"

namespace {

using namespace math;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(NumberText, FormatFloatTable) {
    struct Case { float v; const char* text; };
    // Plain form is used from 0.0001 up to, but not including, 1e7. Outside that range the
    // exponent has a sign and at least two digits. Trailing zeros are dropped, and negative zero
    // loses its sign.
    const Case kCases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.5f, "0.5"},
        {1.0f, "1"},
        {-3.25f, "-3.25"},
        {100.0f, "100"},
        {0.1f, "0.1"},
        {1.0f / 3, "0.3333333"},
        {123.456f, "123.456"},
        {0.123456789f, "0.1234568"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {1e10f, "1E+10"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {std::ldexp(1.0f, -16), "1.525879E-05"},
        {-1.5e-7f, "-1.5E-07"},
        {3.4028235e38f, "3.402823E+38"},
        {1.401298e-45f, "1.401298E-45"},
        {1234567.5f, "1234568"},  // halves round away from zero...
        {1234566.5f, "1234567"},  // ...not to even
        {-1234567.5f, "-1234568"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case& c : kCases) EXPECT_EQ(FormatFloat(c.v), c.text) << "expected " << c.text;
}

TEST(NumberText, FormatDoubleTable) {
    struct Case { double v; const char* text; };
    // 0.1 + 0.2 is really 0.30000000000000004, and 15 digits hide the error. The exponent form
    // starts at 1e15 here.
    const Case kCases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {std::ldexp(1.0, -16), "1.52587890625E-05"},
        {1e100, "1E+100"},
        {-2.5e-300, "-2.5E-300"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
        {-0.0, "0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const Case& c : kCases) EXPECT_EQ(FormatDouble(c.v), c.text) << "expected " << c.text;
}

TEST(NumberText, FormatFixedTable) {
    struct Case { float v; int decimals; const char* text; };
    // The value is first cut to its significant digits and then rounded, halves away from zero:
    // 2.35f becomes 2.35 and then 2.4, though the stored number lies below the half. A result of
    // zero drops the minus sign, so -0.04 gives "0.0". Large values never switch to exponent form.
    const Case kCases[] = {
        {2.25f, 1, "2.3"},     {-2.25f, 1, "-2.3"},  {2.35f, 1, "2.4"},  // 2.35f is 2.3499999...
        {0.05f, 1, "0.1"},     {-0.04f, 1, "0.0"},   {9.96f, 1, "10.0"},
        {0.0f, 2, "0.00"},     {-0.0f, 1, "0.0"},    {123.456f, 2, "123.46"},
        {0.5f, 0, "1"},        {1.5f, 0, "2"},       {2.5f, 0, "3"},
        {3.0f, 3, "3.000"},    {1e10f, 1, "10000000000.0"}, {0.000123f, 5, "0.00012"},
        {1234.5678f, 2, "1234.57"}, {kNaN, 2, "NaN"}, {-kInf, 1, "-Infinity"},
    };
    for (const Case& c : kCases) EXPECT_EQ(FormatFixed(c.v, c.decimals), c.text) << "expected " << c.text;
    EXPECT_EQ(FormatOneDecimal(7.25f), "7.3");
    // The stored double is slightly under 2.675, and direct rounding would give 2.67.
    EXPECT_EQ(FormatFixed(2.675, 2), "2.68");  // double: 15 digits first, then the places
    EXPECT_EQ(FormatFixed(1.0 / 3, 4), "0.3333");
}

TEST(NumberText, FormatD2Table) {
    struct Case { int v; const char* text; };
    // The sign does not count towards the two digits. INT_MIN is listed because its absolute value
    // does not fit in an int.
    const Case kCases[] = {{5, "05"}, {-5, "-05"}, {0, "00"}, {123, "123"}, {-123, "-123"}, {10, "10"},
                           {INT_MIN, "-2147483648"}};
    for (const Case& c : kCases) EXPECT_EQ(FormatD2(c.v), c.text);
}

TEST(NumberText, ParseFloatAccepts) {
    struct Case { const char* text; float value; };
    // Spaces, tabs and line breaks around the number are skipped, and a leading plus is allowed. A
    // number too small for float, such as 1e-50, is accepted as 0.
    const Case kCases[] = {
        {"0", 0},           {"42", 42},           {" 42 ", 42},          {"\t3.5\n", 3.5f},
        {"+1.5", 1.5f},     {"-3.25", -3.25f},    {"1e5", 1e5f},         {"1E+07", 1e7f},
        {"1.525879E-05", 1.525879e-05f},          {".5", 0.5f},          {"1.", 1},
        {"-Infinity", -kInf}, {"Infinity", kInf}, {"infinity", kInf},    {"1e-50", 0},
        {"3.4028235e38", 3.4028235e38f},          {"0.1", 0.1f},
    };
    for (const Case& c : kCases) {
        const auto v = ParseFloat(c.text);
        ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*v, c.value) << c.text;
    }
    const auto neg_zero = ParseFloat("-0");
    ASSERT_TRUE(neg_zero.has_value());
    // -0 equals 0 in a comparison, so only the sign bit shows that parsing keeps the sign that
    // FormatFloat drops.
    EXPECT_TRUE(std::signbit(*neg_zero));
    EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
    // This is beyond the float range but fits a double. The test below expects ParseFloat to
    // refuse the same text.
    EXPECT_EQ(*ParseDouble("3.5e38"), 3.5e38);
    EXPECT_EQ(*ParseDouble("0.1"), 0.1);
}

TEST(NumberText, ParseFloatRefuses) {
    // Several of these pass in the C library's parser: hex, "inf" and "nan(1)", or a valid start
    // such as "1.5x". Numbers too large for float are refused and do not become infinity.
    for (const char* text : {"", " ", "abc", "1.5x", "x1.5", "1,5", "1,000", "0x10", "inf", "nan(1)", "++1", "+-1",
                             "--1", "1e", "1e+", ".", "-", "+", "1 2", "1e400", "3.5e38", "-1e39", "1..2", "e5"}) {
        EXPECT_FALSE(ParseFloat(text).has_value()) << '"' << text << '"';
    }
    EXPECT_FALSE(ParseDouble("1e400").has_value());
    EXPECT_EQ(*ParseDouble("1e-400"), 0.0);
    EXPECT_FALSE(ParseDouble("0x1p3").has_value());
}

TEST(NumberText, ParseIntTable) {
    struct Case { const char* text; std::optional<int> value; };
    // Both limits of int are accepted and one past the upper limit is refused, not clamped. Forms
    // that belong to floats are refused even when the value is whole, as in "1.0" and "1e3".
    const Case kCases[] = {
        {"42", 42},          {" -7 ", -7},       {"+5", 5},         {"-0", 0},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt}, {"1.0", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt},
        {"-", std::nullopt}, {"12a", std::nullopt}, {"0x1A", std::nullopt}, {"+-1", std::nullopt},
        {"1 2", std::nullopt}, {"1e3", std::nullopt},
    };
    for (const Case& c : kCases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
    // This is 2^53 + 1, which a double cannot hold, so a detour through double would change the
    // last digit.
    EXPECT_EQ(ParseInt64("9007199254740993"), 9007199254740993LL);
    EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
}

TEST(NumberText, FormattedFloatsParseBackToSevenDigits) {
    // The fixed seed repeats the same values on every run, so a failure can be reproduced.
    Random r(31);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, unlike random numbers from a range, reach every exponent, including the
        // tiniest floats. They also produce NaN and infinity, which are skipped below.
        const float v = std::bit_cast<float>(r.NextUInt());
        if (!std::isfinite(v)) continue;
        const std::string text = FormatFloat(v);
        const auto back = ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Half a unit of the 7th digit, plus the parser's own rounding to float.
        const float ulp = std::nextafter(std::fabs(v), kInf) - std::fabs(v);
        // The seventh digit weighs most just above a power of ten: near 1 it is worth 1e-6, and
        // half of that is the 5e-7 used here.
        ASSERT_LE(std::fabs(*back - v), std::fabs(v) * 5e-7f + ulp) << text;
        ASSERT_EQ(FormatFloat(*back), text);  // stable once written
        const std::string d = FormatDouble(v);
        ASSERT_EQ(static_cast<float>(*ParseDouble(d)), v) << d;  // 15 digits keep every float
    }
}

// A locale whose decimal point is a comma, as on many player machines.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(NumberText, IgnoresTheGlobalLocale) {
    // The locale takes ownership of the facet, so nothing has to delete it. The setting covers the
    // whole process, and the old one is kept so that it can be put back.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(FormatFloat(0.5f), "0.5");
    EXPECT_EQ(FormatFixed(2.25f, 2), "2.25");
    EXPECT_EQ(ParseFloat("0.5"), 0.5f);
    EXPECT_FALSE(ParseFloat("0,5").has_value());
    // Later tests would otherwise run with the comma. The checks above use EXPECT, which carries
    // on after a failure, so this line is still reached.
    std::locale::global(previous);
}

}  // namespace
