#pragma once
// Trigonometry and exponentials that give the same bits on every machine.
//
// The platform's maths library may pick other code paths on other processors
// (glibc chooses fused multiply-add variants at run time) and differs between
// libraries, so a battle that calls it can part ways between machines. These
// use only +, -, *, / and sqrt, which IEEE 754 rounds the same everywhere (the
// build never fuses a * b + c). They are computed in double: the float forms
// are within one unit in the last place, most often correctly rounded.
// Arguments beyond about a million radians lose accuracy (still the same bits
// everywhere); non-finite arguments give what the C library gives.
namespace Varnok::Engine::PortableMath {

double Sin(double x);
double Cos(double x);
double Tan(double x);
double Atan(double x);
double Atan2(double y, double x);
double Asin(double x);
double Acos(double x);
double Exp2(double x);

inline float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
inline float Tan(float x) { return static_cast<float>(Tan(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(Atan(static_cast<double>(x))); }
inline float Atan2(float y, float x) {
  return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float Asin(float x) { return static_cast<float>(Asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }
inline float Exp2(float x) { return static_cast<float>(Exp2(static_cast<double>(x))); }

}  // namespace Varnok::Engine::PortableMath
