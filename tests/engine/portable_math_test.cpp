/*
 * Holds PortableMath against the C library. One test sweeps each function in a table over a range
 * and keeps the worst error against a long double reference, in double and in float. The others
 * cover the float overloads, arguments such as signed zeros, infinities and NaN, and angles far
 * outside the swept ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/portable_math.h"

namespace Varnok::Testing {
namespace {

namespace PM = Engine::PortableMath;

// Distance in units in the last place between two finite doubles.
int64_t UlpsApart(double a, double b) {
  // Read as integers, the bits of positive doubles rise with the value, but those of negative ones
  // run the other way. Mirroring the negatives gives one rising scale on which -0.0 and 0.0 are
  // both 0, so the smallest values on either side of zero are 2 apart.
  auto ordered = [](double v) {
    int64_t i;
    std::memcpy(&i, &v, sizeof i);
    return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
  };
  const int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

struct Function {
  const char* name;
  double (*ours)(double);
  long double (*reference)(long double);
  double from, to;
};

// The table takes functions of one argument, so Atan2 is swept with a fixed second one: 1 for the
// right half plane, -2 for the left, where results jump between pi and -pi as y changes sign.
double Atan2OverOne(double x) { return PM::Atan2(x, 1.0); }
long double Atan2lOverOne(long double x) { return atan2l(x, 1.0L); }
double Atan2OverMinusTwo(double y) { return PM::Atan2(y, -2.0); }
long double Atan2lOverMinusTwo(long double y) { return atan2l(y, -2.0L); }

const Function kFunctions[] = {
    {"Sin", PM::Sin, sinl, -200.0, 200.0},
    {"Cos", PM::Cos, cosl, -200.0, 200.0},
    {"Tan", PM::Tan, tanl, -1.5, 1.5},
    {"Atan", PM::Atan, atanl, -50.0, 50.0},
    {"Asin", PM::Asin, asinl, -1.0, 1.0},
    {"Acos", PM::Acos, acosl, -1.0, 1.0},
    {"Exp2", PM::Exp2, exp2l, -60.0, 60.0},
    {"Atan2 over 1", Atan2OverOne, Atan2lOverOne, -1e3, 1e3},
    {"Atan2 over -2", Atan2OverMinusTwo, Atan2lOverMinusTwo, -1e3, 1e3},
};

// The long double functions are far more precise than a double: a result a
// couple of units off in double is an error of ours, and a float form more
// than one unit off its correctly rounded value is one too.
TEST(PortableMath, EveryFunctionIsCloseToTheExactValueInDoubleAndInFloat) {
  for (const Function& f : kFunctions) {
    SCOPED_TRACE(f.name);
    int64_t worstDouble = 0;
    int worstFloat = 0;
    // Both ends are sampled. The count is odd, so a range symmetric about zero has no sample at
    // zero itself.
    const int n = 200003;
    for (int i = 0; i <= n; ++i) {
      const double x = f.from + (f.to - f.from) * i / n;
      const long double exact = f.reference(x);
      const double ours = f.ours(x);
      // Units in the last place say little next to zero. Acos at the range's end, 1, is exactly 0
      // and is skipped here.
      if (std::fabs(static_cast<double>(exact)) > 1e-300) {
        worstDouble = std::max(worstDouble, UlpsApart(ours, static_cast<double>(exact)));
      }
      // Both sides get the argument already rounded to float; otherwise the rounding of x would
      // count as an error of the function.
      const float xf = static_cast<float>(x);
      const float ourFloat = static_cast<float>(f.ours(static_cast<double>(xf)));
      const float exactFloat = static_cast<float>(f.reference(xf));
      if (ourFloat != exactFloat) {
        // One step from the exact value towards ours: landing on ours means 1 unit apart, anything
        // else is recorded as 2. A NaN of ours also ends as 2, since it differs from everything.
        const float next = std::nextafter(exactFloat, ourFloat);
        if (next != ourFloat) worstFloat = 2;
        else worstFloat = std::max(worstFloat, 1);
      }
    }
    EXPECT_LE(worstDouble, 4) << "units in the last place, in double";
    EXPECT_LE(worstFloat, 1) << "units in the last place, in float";
  }
}

TEST(PortableMath, FloatFormsRoundTheDoubleResult) {
  // Equality is exact here: a float overload must give the double result rounded once.
  for (float x : {0.1f, 0.5f, 1.0f, 2.5f, -3.0f, 100.0f})
    EXPECT_EQ(PM::Sin(x), static_cast<float>(PM::Sin(static_cast<double>(x)))) << x;
  EXPECT_EQ(PM::Atan2(1.0f, -1.0f), static_cast<float>(PM::Atan2(1.0, -1.0)));
}

TEST(PortableMath, SpecialArgumentsGiveWhatTheCLibraryGives) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string what;
    double ours, c;
  };
  // The Exp2 rows reach the limits of double: 2^-1074 is the smallest positive value, 2000
  // overflows to infinity and -2000 underflows to zero.
  const std::vector<Case> cases = {
      {"Sin(-0)", PM::Sin(-0.0), std::sin(-0.0)},
      {"Cos(0)", PM::Cos(0.0), 1.0},
      {"Atan(-0)", PM::Atan(-0.0), std::atan(-0.0)},
      {"Atan(inf)", PM::Atan(inf), std::atan(inf)},
      {"Atan(-inf)", PM::Atan(-inf), std::atan(-inf)},
      {"Atan2(0, -1)", PM::Atan2(0.0, -1.0), std::atan2(0.0, -1.0)},
      {"Atan2(-0, -1)", PM::Atan2(-0.0, -1.0), std::atan2(-0.0, -1.0)},
      {"Atan2(-0, 1)", PM::Atan2(-0.0, 1.0), std::atan2(-0.0, 1.0)},
      {"Atan2(0, -0)", PM::Atan2(0.0, -0.0), std::atan2(0.0, -0.0)},
      {"Atan2(1, 0)", PM::Atan2(1.0, 0.0), std::atan2(1.0, 0.0)},
      {"Atan2(-1, 0)", PM::Atan2(-1.0, 0.0), std::atan2(-1.0, 0.0)},
      {"Atan2(1, -inf)", PM::Atan2(1.0, -inf), std::atan2(1.0, -inf)},
      {"Atan2(-1, inf)", PM::Atan2(-1.0, inf), std::atan2(-1.0, inf)},
      {"Atan2(inf, inf)", PM::Atan2(inf, inf), std::atan2(inf, inf)},
      {"Atan2(-inf, -inf)", PM::Atan2(-inf, -inf), std::atan2(-inf, -inf)},
      {"Asin(1)", PM::Asin(1.0), std::asin(1.0)},
      {"Acos(-1)", PM::Acos(-1.0), std::acos(-1.0)},
      {"Acos(1)", PM::Acos(1.0), 0.0},
      {"Exp2(10)", PM::Exp2(10.0), 1024.0},
      {"Exp2(-1074)", PM::Exp2(-1074.0), std::exp2(-1074.0)},
      {"Exp2(2000)", PM::Exp2(2000.0), inf},
      {"Exp2(-2000)", PM::Exp2(-2000.0), 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ours, c.c) << c.what;
    // 0.0 == -0.0 holds, so the comparison above can't see a lost sign; Atan2(-0, 1) must be -0.
    EXPECT_EQ(std::signbit(c.ours), std::signbit(c.c)) << c.what;
  }
  // NaN is unequal even to itself, so these can't be rows of the table above.
  for (double v : {PM::Sin(inf), PM::Cos(-inf), PM::Sin(nan), PM::Atan2(nan, 1.0), PM::Asin(1.5), PM::Acos(-2.0),
                   PM::Exp2(nan)})
    EXPECT_TRUE(std::isnan(v));
}

// Large arguments are folded before the reduction: still close, and the
// functions stay periodic enough for angles a game accumulates.
TEST(PortableMath, LargeAnglesStayClose) {
  // The bound is absolute, not in units in the last place; -3e6 is some 477,000 full turns.
  for (double x : {1e4, 123456.789, 1e6, -3e6}) {
    EXPECT_NEAR(PM::Sin(x), static_cast<double>(sinl(x)), 1e-9) << x;
    EXPECT_NEAR(PM::Cos(x), static_cast<double>(cosl(x)), 1e-9) << x;
  }
}

}  // namespace
}  // namespace Varnok::Testing
