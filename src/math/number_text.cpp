/*
 * Converts numbers to text and back without consulting the locale. Formatting turns a value into a
 * Decimal, rounds its digit string by hand, and lays the digits out in general or fixed form; NaN
 * and infinities are answered before that, since they have no digits. Parsing trims the text,
 * handles the sign forms and words that std::from_chars treats differently, and then demands that
 * the whole remainder is consumed. The public functions at the end only choose the type and digit
 * count, except FormatD2, which does its own padding.
 */
#include "math/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

#include "math/mathf.h"

namespace math {

namespace {

// A finite number as significant decimal digits: value = d.ddd x 10^exponent.
struct Decimal {
    std::string digits;  // no leading or trailing zeros; empty for zero
    int exponent = 0;
    bool negative = false;
};

// Splits to_chars' scientific form into digits and exponent. precision counts the digits after the
// point, so 100 with precision 2 prints as 1.00e+02 and yields digits "100" and exponent 2.
// Trailing zeros remain until StripTrailingZeros runs.
template <class T>
Decimal ToDecimal(T v, int precision) {
    // The longest request is 780 fraction digits; with sign, leading digit, point and an exponent
    // such as e-324 that is 788 characters, so the conversion always fits.
    char buf[800];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    Decimal d;
    if (s.front() == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    const std::size_t e = s.find('e');
    d.digits.assign(1, s[0]);
    if (e > 1) d.digits.append(s.substr(2, e - 2));  // skip the '.'
    std::string_view exp = s.substr(e + 1);
    // from_chars does not accept a leading '+', which to_chars writes for exponents of zero and
    // up.
    if (exp.front() == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), d.exponent);
    return d;
}

void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero has a single form, no digits and exponent 0, which the formatters test for with
    // digits.empty().
    if (d.digits.empty()) d.exponent = 0;
}

// Keeps the first `keep` significant digits, rounding half away from zero; keep <= 0 rounds
// at or above the leading digit.
void RoundDigits(Decimal& d, int keep) {
    if (d.digits.empty() || keep >= static_cast<int>(d.digits.size())) return;
    // The value is below a tenth of the last kept place, so it rounds to zero: 0.04 to no decimals
    // has exponent -2 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // Every kept digit was 9, or none was kept. 9.96 to two digits turns "99" into "00",
            // then "100" with exponent 1, which is 10. With keep 0, 0.6 becomes "1" with exponent
            // 0.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// v to `significant` digits, rounded half away from zero on its exact binary value.
template <class T>
Decimal SignificantDecimal(T v, int significant) {
    // Eight guard digits decide the rounding unless they read 50000000 or 49999999, where
    // to_chars' own rounding may hide which side of the half the value is; only then print
    // every digit (112 for float, 767 for double) to see the exact value.
    constexpr int kGuard = 8;
    Decimal d = ToDecimal(v, significant - 1 + kGuard);
    // The digits must still have their trailing zeros here, because substr throws when the string
    // is shorter than `significant`.
    const std::string_view guard = std::string_view(d.digits).substr(static_cast<std::size_t>(significant));
    if (guard == "50000000" || guard == "49999999") {
        d = ToDecimal(v, std::is_same_v<T, float> ? 120 : 780);
        StripTrailingZeros(d);
    }
    RoundDigits(d, significant);
    StripTrailingZeros(d);
    return d;
}

// Positions outside the stored digits read as '0', which restores stripped zeros: 100 is kept as
// "1" with exponent 2 and still prints three digits.
char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

template <class T>
bool FormatSpecial(T v, std::string& out) {
    if (std::isnan(v)) {
        out = "NaN";
        return true;
    }
    if (std::isinf(v)) {
        out = v < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

template <class T>
std::string FormatGeneral(T v, int precision) {
    std::string out;
    if (FormatSpecial(v, out)) return out;
    const Decimal d = SignificantDecimal(v, precision);
    if (d.digits.empty()) return "0";
    if (d.negative) out += '-';
    const int n = static_cast<int>(d.digits.size());
    // The exponent is tested after rounding, which can raise it: the double 999999999999999.875
    // rounds to 15 digits as 1 with exponent 15 and prints as "1E+15".
    if (d.exponent >= precision || d.exponent < -4) {
        out += d.digits[0];
        if (n > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        out += 'E';
        out += d.exponent < 0 ? '-' : '+';
        const int e = d.exponent < 0 ? -d.exponent : d.exponent;
        if (e < 10) out += '0';
        out += std::to_string(e);
    } else if (d.exponent >= 0) {
        for (int i = 0; i <= d.exponent; ++i) out += DigitAt(d, i);
        if (n > d.exponent + 1) {
            out += '.';
            out.append(d.digits, static_cast<std::size_t>(d.exponent + 1));
        }
    } else {
        out += "0.";
        // An exponent of -3 needs two zeros after the point, so 0.0012 gets "0.", "00" and "12".
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
    }
    return out;
}

template <class T>
std::string FormatFixedT(T v, int decimals, int precision) {
    std::string out;
    if (FormatSpecial(v, out)) return out;
    decimals = Clamp(decimals, 0, 20);
    Decimal d = SignificantDecimal(v, precision);
    // exponent + 1 digits stand before the point. For 12.345 with one decimal, keep is 1 + 1 + 1 =
    // 3, leaving "123", printed as "12.3".
    RoundDigits(d, d.exponent + 1 + decimals);
    // The sign has to wait for the final rounding: -0.04 with one decimal loses all its digits and
    // prints "0.0".
    if (d.negative && !d.digits.empty()) out += '-';
    if (d.digits.empty() || d.exponent < 0) {
        out += '0';
    } else {
        for (int i = 0; i <= d.exponent; ++i) out += DigitAt(d, i);
    }
    if (decimals > 0) {
        out += '.';
        for (int j = 1; j <= decimals; ++j) out += d.digits.empty() ? '0' : DigitAt(d, d.exponent + j);
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\n\r\v\f";
    const std::size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// `lower` must already be lower case, as only `a` is folded. Folding covers just A to Z, so the
// locale plays no part.
bool EqualsIgnoreCase(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// For a number from_chars found out of range: true when it is too large (not too small).
// Decimal position of the leading nonzero digit plus the exponent, with the exponent capped.
bool IsTooLarge(std::string_view body) {
    // Only the sign of the magnitude matters, as the caller already knows the value does not fit.
    // "1e400" gives 1 + 400 and is too large; "0.001e-400" gives -2 - 400 and is too small.
    long long integer_digits = 0, leading_fraction_zeros = 0;
    bool in_fraction = false, seen_nonzero = false;
    std::size_t i = 0;
    for (; i < body.size() && body[i] != 'e' && body[i] != 'E'; ++i) {
        const char c = body[i];
        if (c == '.') {
            in_fraction = true;
        } else if (!in_fraction) {
            if (c != '0' || seen_nonzero) ++integer_digits;
            if (c != '0') seen_nonzero = true;
        } else if (!seen_nonzero) {
            if (c == '0') ++leading_fraction_zeros;
            else seen_nonzero = true;
        }
    }
    long long magnitude = integer_digits > 0 ? integer_digits : -leading_fraction_zeros;
    if (i < body.size()) {
        ++i;
        bool negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
        long long e = 0;
        // The cap keeps an exponent of any length from overflowing long long.
        for (; i < body.size() && IsDigit(body[i]); ++i) e = std::min(e * 10 + (body[i] - '0'), 1000000000LL);
        magnitude += negative ? -e : e;
    }
    return magnitude > 0;
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
    std::string_view body = Trim(text);
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return std::nullopt;
    if (EqualsIgnoreCase(body, "nan")) return std::numeric_limits<T>::quiet_NaN();
    if (EqualsIgnoreCase(body, "infinity"))
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    // from_chars also knows "inf", "nan(...)" and a second sign; only plain decimals get past here.
    if (!IsDigit(body.front()) && body.front() != '.') return std::nullopt;
    T value{};
    const char* end = body.data() + body.size();
    const auto [ptr, ec] = std::from_chars(body.data(), end, value, std::chars_format::general);
    // Checked before the range error, because from_chars also moves ptr past an out-of-range
    // number; "1e999x" is refused here for its tail.
    if (ptr != end) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        if (IsTooLarge(body)) return std::nullopt;
        // from_chars leaves value unset on a range error, so underflow is made zero explicitly;
        // "-1e-400" then returns negative zero.
        value = 0;
    } else if (ec != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    std::string_view body = Trim(text);
    if (!body.empty() && body.front() == '+') {
        body.remove_prefix(1);
        // from_chars reads '-' itself, so without this test "+-5" would parse as -5 once the '+'
        // is gone.
        if (!body.empty() && body.front() == '-') return std::nullopt;
    }
    if (body.empty()) return std::nullopt;
    T value{};
    const char* end = body.data() + body.size();
    const auto [ptr, ec] = std::from_chars(body.data(), end, value, 10);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string FormatFloat(float v) { return FormatGeneral(v, 7); }
std::string FormatDouble(double v) { return FormatGeneral(v, 15); }
std::string FormatFixed(float v, int decimals) { return FormatFixedT(v, decimals, 7); }
std::string FormatFixed(double v, int decimals) { return FormatFixedT(v, decimals, 15); }

std::string FormatD2(int v) {
    // Widened before negating, because the magnitude of the smallest int does not fit in an int.
    const long long magnitude = v < 0 ? -static_cast<long long>(v) : v;
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return v < 0 ? "-" + digits : digits;
}

std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }
std::optional<int> ParseInt(std::string_view text) { return ParseInteger<int>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

}  // namespace math
