#include "engine/core/portable_math.h"

#include <cmath>
#include <limits>

namespace Varnok::Engine::PortableMath {
namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kSixthPi = 0x1.0c152382d7366p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kTan15 = 0x1.126145e9ecd56p-2;  // 2 - sqrt(3)
constexpr double kSqrt3 = 0x1.bb67ae8584caap+0;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
// Pi/2 in three parts; the first two end in 20 zero bits, so k times them is
// exact for every quadrant count k below 2^20.
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
// Beyond this the quadrant count outgrows those zero bits: fold first.
constexpr double kFoldAbove = 0x1p19;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Taylor series on the reduced range |r| <= pi/4: the first left-out term is
// below 1e-19 of the result.
double SinSeries(double r) {
  const double r2 = r * r;
  double p = 1.0 / 121645100408832000.0;  // 1/19!
  p = p * r2 - 1.0 / 355687428096000.0;   // 1/17!
  p = p * r2 + 1.0 / 1307674368000.0;     // 1/15!
  p = p * r2 - 1.0 / 6227020800.0;
  p = p * r2 + 1.0 / 39916800.0;
  p = p * r2 - 1.0 / 362880.0;
  p = p * r2 + 1.0 / 5040.0;
  p = p * r2 - 1.0 / 120.0;
  p = p * r2 + 1.0 / 6.0;
  return r - r * r2 * p;
}

double CosSeries(double r) {
  const double r2 = r * r;
  double p = 1.0 / 6402373705728000.0;  // 1/18!
  p = p * r2 - 1.0 / 20922789888000.0;  // 1/16!
  p = p * r2 + 1.0 / 87178291200.0;     // 1/14!
  p = p * r2 - 1.0 / 479001600.0;
  p = p * r2 + 1.0 / 3628800.0;
  p = p * r2 - 1.0 / 40320.0;
  p = p * r2 + 1.0 / 720.0;
  p = p * r2 - 1.0 / 24.0;
  p = p * r2 + 1.0 / 2.0;
  return 1.0 - r2 * p;
}

// x = quadrant * pi/2 + r with |r| <= pi/4 (a hair more after folding).
double Reduce(double x, long long& quadrant) {
  if (std::fabs(x) > kFoldAbove) x = std::fmod(x, 4.0 * kPi);
  const double k = std::floor(x * kTwoOverPi + 0.5);
  quadrant = static_cast<long long>(k);
  return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

double SinOfQuadrant(double r, long long quadrant) {
  switch (quadrant & 3) {
    case 0: return SinSeries(r);
    case 1: return CosSeries(r);
    case 2: return -SinSeries(r);
    default: return -CosSeries(r);
  }
}

// |t| <= 2 - sqrt(3): the first left-out term is below 1e-18 of the result.
double AtanSeries(double t) {
  const double t2 = t * t;
  double p = -1.0 / 31.0;
  for (int n = 29; n >= 3; n -= 2) p = p * t2 + ((n / 2) % 2 == 0 ? 1.0 : -1.0) / n;
  return t + t * t2 * p;
}

}  // namespace

double Sin(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (x == 0.0) return x;  // keeps the sign of zero
  long long quadrant = 0;
  const double r = Reduce(x, quadrant);
  return SinOfQuadrant(r, quadrant);
}

double Cos(double x) {
  if (!std::isfinite(x)) return kNaN;
  long long quadrant = 0;
  const double r = Reduce(x, quadrant);
  return SinOfQuadrant(r, quadrant + 1);
}

double Tan(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (x == 0.0) return x;
  long long quadrant = 0;
  const double r = Reduce(x, quadrant);
  const double s = SinSeries(r), c = CosSeries(r);
  return (quadrant & 1) ? -c / s : s / c;
}

double Atan(double x) {
  if (std::isnan(x)) return x;
  if (x == 0.0) return x;
  const bool negative = std::signbit(x);
  double a = std::fabs(x);
  const bool inverted = a > 1.0;
  if (inverted) a = 1.0 / a;  // infinity gives 0, and pi/2 below
  double offset = 0.0;
  if (a > kTan15) {
    // atan(a) = pi/6 + atan((a sqrt3 - 1) / (a + sqrt3))
    a = (a * kSqrt3 - 1.0) / (a + kSqrt3);
    offset = kSixthPi;
  }
  double r = offset + AtanSeries(a);
  if (inverted) r = kHalfPi - r;
  return negative ? -r : r;
}

double Atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  const bool below = std::signbit(y);
  auto withSign = [below](double v) { return below ? -v : v; };
  if (y == 0.0) return std::signbit(x) ? withSign(kPi) : y;
  if (x == 0.0) return withSign(kHalfPi);
  if (std::isinf(x)) {
    if (std::isinf(y)) return withSign(x > 0 ? kPi / 4.0 : 3.0 * kPi / 4.0);
    return x > 0 ? withSign(0.0) : withSign(kPi);
  }
  if (std::isinf(y)) return withSign(kHalfPi);
  const double a = Atan(std::fabs(y / x));
  return withSign(x > 0 ? a : kPi - a);
}

double Asin(double x) {
  if (std::isnan(x) || std::fabs(x) > 1.0) return kNaN;
  if (x == 0.0) return x;
  return Atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
  if (std::isnan(x) || std::fabs(x) > 1.0) return kNaN;
  return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

double Exp2(double x) {
  if (std::isnan(x)) return x;
  if (x > 1024.0) return std::numeric_limits<double>::infinity();
  if (x < -1100.0) return 0.0;
  const double k = std::floor(x + 0.5);
  const double g = (x - k) * kLn2;  // |g| <= ln2 / 2
  // Taylor series of e^g, nested: the first left-out term is below 1e-20.
  double e = 1.0;
  for (int n = 15; n >= 1; --n) e = 1.0 + g * e / n;
  return std::ldexp(e, static_cast<int>(k));
}

}  // namespace Varnok::Engine::PortableMath
