// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/json_number_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace karvela {

namespace {

// f·2^e.
struct Fp {
    std::uint64_t f;
    int e;
};

__extension__ using Wide = unsigned __int128;

// The upper 64 bits of x·y rounded half up, the very number the library's
// product of four 32-bit halves gives.
Fp product(Fp x, Fp y) {
    const Wide p = static_cast<Wide>(x.f) * y.f + (Wide{1} << 63);
    return {static_cast<std::uint64_t>(p >> 64), x.e + y.e + 64};
}

Fp normalized(Fp x) {
    const int shift = std::countl_zero(x.f);
    return {x.f << shift, x.e - shift};
}

constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t &power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// "00", "01", ... "99": the digits go two at a time.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

void writePair(char *out, std::uint32_t pair) {
    std::memcpy(out, &DigitPairs[2 * pair], 2);
}

// The eight digits of n < 10^8, leading zeros included.
void writeEight(char *out, std::uint32_t n) {
    const std::uint32_t high = n / 10000;
    const std::uint32_t low = n % 10000;
    writePair(out, high / 100);
    writePair(out + 2, high % 100);
    writePair(out + 4, low / 100);
    writePair(out + 6, low % 100);
}

// The count digits of n, leading zeros included: eight at a time, then two
// at a time. Most numbers have 16 or 17 digits, which go in two eights and at
// most one digit.
void writeDigits(char *out, std::uint64_t n, int count) {
    if (count == 16 || count == 17) {
        const std::uint64_t high = n / 100'000'000;
        writeEight(out + count - 8, static_cast<std::uint32_t>(n - high * 100'000'000));
        auto top = static_cast<std::uint32_t>(high);
        if (count == 17) {
            const std::uint32_t first = top / 100'000'000;
            out[0] = static_cast<char>('0' + first);
            top -= first * 100'000'000;
        }
        writeEight(out + count - 16, top);
        return;
    }
    for (; count >= 8; n /= 100'000'000) {
        count -= 8;
        writeEight(out + count, static_cast<std::uint32_t>(n % 100'000'000));
    }
    auto first = static_cast<std::uint32_t>(n);
    for (; count >= 2; first /= 100) {
        count -= 2;
        writePair(out + count, first % 100);
    }
    if (count == 1)
        out[0] = static_cast<char>('0' + first);
}

// The number of decimal digits of n > 0.
int digitCount(std::uint32_t n) {
    const int guess = (32 - std::countl_zero(n)) * 1233 >> 12; // about log10(2)·bits
    return guess + (n >= PowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Grisu2's last step: how many times the last digit is lowered, one unit tenK
// at a time, to bring the digits nearer the value.
int roundingSteps(std::uint64_t dist, std::uint64_t delta, std::uint64_t rest, std::uint64_t tenK) {
    int steps = 0;
    while (rest < dist && delta - rest >= tenK &&
           (rest + tenK < dist || dist - rest > rest + tenK - dist)) {
        ++steps;
        rest += tenK;
    }
    return steps;
}

// value = digits·10^exponent, with count digits.
struct Decimal {
    std::uint64_t digits;
    int count;
    int exponent;
};

// Grisu2's digits of value > 0. The library's steps and its integer
// arithmetic, so the same digits; only the work is less: the normalisations
// count leading zeros, the products are one wide multiplication each, and the
// digits are not made one by one (below) but read off one product as a
// number.
Decimal grisu2(double value) {
    // The value and the bounds m- and m+ of the numbers that read back to it.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t biased = bits >> 52;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const Fp v = biased == 0
                     ? Fp{fraction, -1074}
                     : Fp{fraction + (std::uint64_t{1} << 52), static_cast<int>(biased) - 1075};
    const bool lowerBoundCloser = fraction == 0 && biased > 1;
    const Fp plus = normalized({2 * v.f + 1, v.e - 1});
    const Fp minusAt = lowerBoundCloser ? Fp{4 * v.f - 1, v.e - 2} : Fp{2 * v.f - 1, v.e - 1};
    const Fp minus{minusAt.f << (minusAt.e - plus.e), plus.e};

    // Scaled by the library's own cached power of ten into [2^-60, 2^-32).
    const auto cached = nlohmann::detail::dtoa_impl::get_cached_power_for_binary_exponent(plus.e);
    const Fp power{cached.f, cached.e};
    const Fp w = product(normalized(v), power);
    const Fp low = product(minus, power);
    const Fp high = product(plus, power);
    const std::uint64_t mPlus = high.f - 1;
    const std::uint64_t mMinus = low.f + 1;

    // The library writes the digits of M+ = whole + rest·2^-shift one at a
    // time and stops at the first that leaves a rest within delta, in the
    // same units.
    const std::uint64_t delta = mPlus - mMinus;
    const std::uint64_t dist = mPlus - w.f;
    const int shift = -high.e; // 32 to 60
    const std::uint64_t one = std::uint64_t{1} << shift;
    const std::uint64_t mask = one - 1;
    const auto whole = static_cast<std::uint32_t>(mPlus >> shift);
    const std::uint64_t rest = mPlus & mask;
    const int length = digitCount(whole);

    if (rest <= delta) {
        // It may stop within the whole part, after n digits.
        for (int n = 1;; ++n) {
            const auto unit = static_cast<std::uint32_t>(PowersOfTen[length - n]);
            const std::uint64_t left = (std::uint64_t{whole % unit} << shift) + rest;
            if (left <= delta) {
                const int steps = roundingSteps(dist, delta, left, std::uint64_t{unit} << shift);
                return {whole / unit - static_cast<std::uint64_t>(steps), n, length - n - cached.k};
            }
        }
    }

    // Else the rest after each digit of the whole part is at least rest, above
    // delta: all of them come, then m fractional digits, m the first for which
    // the rest, (rest·10^m) mod 2^shift, is within delta·10^m. Once it is it
    // stays so (the rest at most grows tenfold, delta grows tenfold), so m is
    // found by trying a few near the m at which delta·10^m alone reaches
    // 2^shift, each on a wide product. The digits are then those of
    // M+·10^m / 2^shift, which the library's rounding lowers.
    const auto within = [&](int m) {
        const Wide scale = PowersOfTen[static_cast<std::size_t>(m)];
        return (static_cast<std::uint64_t>(mPlus * scale) & mask) <= delta * scale;
    };
    const int bitsBelow = shift - std::bit_width(delta) + 1;
    int m = std::max(1, (bitsBelow * 78913 + (1 << 18) - 1) >> 18); // about log10(2)·bitsBelow
    if (within(m)) {
        while (m > 1 && within(m - 1))
            --m;
    } else {
        do
            ++m;
        while (!within(m));
    }
    const std::uint64_t scale = PowersOfTen[static_cast<std::size_t>(m)];
    const Wide scaled = static_cast<Wide>(mPlus) * scale;
    const auto digits = static_cast<std::uint64_t>(scaled >> shift);
    const std::uint64_t left = static_cast<std::uint64_t>(scaled) & mask;
    // The library holds that a last digit of 0 is never lowered, so no other
    // digit changes.
    const int steps = roundingSteps(dist * scale, delta * scale, left, one);
    return {digits - static_cast<std::uint64_t>(steps), length + m, -cached.k - m};
}

// The library's layout: fixed from 10^-4 up to below 10^15, with ".0" after a
// whole number, else d.ddde+XX. The digits are written where they go; the
// fixed blocks copied may run past the end of the text.
char *laidOut(char *out, const Decimal &d) {
    const int count = d.count;
    const int point = count + d.exponent; // where the point goes, from the first digit
    if (0 < point && point <= 15) {
        if (count <= point) {
            writeDigits(out, d.digits, count);
            std::memcpy(out + count, "0000000000000000", 16);
            std::memcpy(out + point, ".0", 2);
            return out + point + 2;
        }
        // The digits after the point one to the right.
        writeDigits(out, d.digits, count);
        char after[16];
        std::memcpy(after, out + point, 16);
        std::memcpy(out + point + 1, after, 16);
        out[point] = '.';
        return out + count + 1;
    }
    if (-4 < point && point <= 0) {
        std::memcpy(out, "0.000", 5);
        writeDigits(out + 2 - point, d.digits, count);
        return out + 2 - point + count;
    }
    writeDigits(out + 1, d.digits, count);
    out[0] = out[1];
    char *p = out + 1;
    if (count > 1) {
        out[1] = '.';
        p = out + 1 + count;
    }
    *p++ = 'e';
    int e = point - 1;
    *p++ = e < 0 ? '-' : '+';
    e = e < 0 ? -e : e;
    if (e < 10) {
        *p++ = '0';
        *p++ = static_cast<char>('0' + e);
    } else if (e < 100) {
        writePair(p, static_cast<std::uint32_t>(e));
        p += 2;
    } else {
        *p++ = static_cast<char>('0' + e / 100);
        writePair(p, static_cast<std::uint32_t>(e % 100));
        p += 2;
    }
    return p;
}

} // namespace

char *writeJsonNumber(char *out, double value) {
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }
    if (value == 0) {
        std::memcpy(out, "0.0", 3);
        return out + 3;
    }
    return laidOut(out, grisu2(value));
}

} // namespace karvela
