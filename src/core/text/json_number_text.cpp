// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/json_number_text.h"

#include <nlohmann/json.hpp>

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

void writePair(char *out, std::uint64_t pair) {
    std::memcpy(out, &DigitPairs[2 * pair], 2);
}

// The number of decimal digits of n > 0.
int digitCount(std::uint32_t n) {
    const int guess = (32 - std::countl_zero(n)) * 1233 >> 12; // about log10(2)·bits
    return guess + (n >= PowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// The count digits of n, leading zeros included.
void writeDigits(char *out, std::uint32_t n, int count) {
    char *p = out + count;
    for (; count >= 2; count -= 2) {
        p -= 2;
        writePair(p, n % 100);
        n /= 100;
    }
    if (count == 1)
        p[-1] = static_cast<char>('0' + n);
}

// Grisu2's last step: the last digit lowered, one unit tenK at a time, while
// that brings the digits nearer the value.
void roundDown(char *last, std::uint64_t dist, std::uint64_t delta, std::uint64_t rest,
               std::uint64_t tenK) {
    while (rest < dist && delta - rest >= tenK &&
           (rest + tenK < dist || dist - rest > rest + tenK - dist)) {
        --*last;
        rest += tenK;
    }
}

// Grisu2's digits of value > 0 in digits, value = digits·10^exponent; returns
// their count. The library's steps and its integer arithmetic, so the same
// digits; only the work is less: the normalisations count leading zeros, the
// products are one wide multiplication, and the digits mostly come two at a
// time.
int grisu2(char *digits, int &exponent, double value) {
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
    exponent = -cached.k;

    std::uint64_t delta = mPlus - mMinus;
    std::uint64_t dist = mPlus - w.f;
    const int shift = -high.e; // 32 to 60
    const std::uint64_t one = std::uint64_t{1} << shift;
    const std::uint64_t mask = one - 1;
    std::uint32_t whole = static_cast<std::uint32_t>(mPlus >> shift);
    std::uint64_t rest = mPlus & mask;
    int length = digitCount(whole);

    if (rest <= delta) {
        // Digits of the whole part may be enough: one at a time, each time
        // checking whether the rest is within delta.
        std::uint32_t unit = static_cast<std::uint32_t>(PowersOfTen[length - 1]);
        int count = 0;
        for (int n = length - 1;; --n) {
            digits[count++] = static_cast<char>('0' + whole / unit);
            whole %= unit;
            const std::uint64_t left = (std::uint64_t{whole} << shift) + rest;
            if (left <= delta) {
                exponent += n;
                roundDown(digits + count - 1, dist, delta, left, std::uint64_t{unit} << shift);
                return count;
            }
            unit /= 10;
        }
    }
    // The rest after each digit of the whole part is at least rest > delta, so
    // all of them come.
    writeDigits(digits, whole, length);

    // The fractional digits, until the rest, times ten for each digit, is
    // within delta, times ten as often. Once it is it stays so (the rest at
    // most grows tenfold, delta grows tenfold), so two digits may go at once,
    // then the first of them alone checked; while rest > delta both are below
    // 2^shift, and a hundred times that is below 2^64 for shift <= 57.
    char *p = digits + length;
    int m = 0;
    if (shift <= 57) {
        for (;;) {
            const std::uint64_t restBefore = rest;
            const std::uint64_t deltaBefore = delta;
            rest *= 100;
            writePair(p, rest >> shift);
            rest &= mask;
            delta *= 100;
            p += 2;
            m += 2;
            if (rest <= delta) {
                const std::uint64_t restAfterOne = (restBefore * 10) & mask;
                if (restAfterOne <= deltaBefore * 10) {
                    rest = restAfterOne;
                    delta = deltaBefore * 10;
                    --p;
                    --m;
                }
                break;
            }
        }
    } else {
        do {
            rest *= 10;
            *p++ = static_cast<char>('0' + (rest >> shift));
            rest &= mask;
            delta *= 10;
            ++m;
        } while (rest > delta);
    }
    exponent -= m;
    roundDown(p - 1, dist * PowersOfTen[static_cast<std::size_t>(m)], delta, rest, one);
    return length + m;
}

// The library's layout of digits·10^exponent: fixed from 10^-5 up to below
// 10^15, with ".0" after a whole number, else d.ddde+XX. The digits are copied
// in fixed blocks of 16 or 17, whatever lies past the last one overwritten or
// left beyond the returned end.
char *laidOut(char *out, const char *digits, int count, int exponent) {
    const int point = count + exponent; // where the point goes, from the first digit
    if (count <= point && point <= 15) {
        std::memcpy(out, digits, 16);
        std::memcpy(out + count, "0000000000000000", 16);
        out[point] = '.';
        out[point + 1] = '0';
        return out + point + 2;
    }
    if (0 < point && point <= 15) {
        std::memcpy(out, digits, 16);
        out[point] = '.';
        std::memcpy(out + point + 1, digits + point, 16);
        return out + count + 1;
    }
    if (-4 < point && point <= 0) {
        std::memcpy(out, "0.000", 5);
        std::memcpy(out + 2 - point, digits, 17);
        return out + 2 - point + count;
    }
    out[0] = digits[0];
    char *p = out + 1;
    if (count > 1) {
        out[1] = '.';
        std::memcpy(out + 2, digits + 1, 16);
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
        writePair(p, static_cast<std::uint64_t>(e));
        p += 2;
    } else {
        *p++ = static_cast<char>('0' + e / 100);
        writePair(p, static_cast<std::uint64_t>(e % 100));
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
    char digits[32] = {};
    int exponent = 0;
    const int count = grisu2(digits, exponent, value);
    return laidOut(out, digits, count, exponent);
}

} // namespace karvela
