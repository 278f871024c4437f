#pragma once
// Smooth 2-D gradient (Perlin) noise: continuous, repeatable for the same
// input, about 0.5 on average and within [0, 1].
namespace Varnok::Engine {

float PerlinNoise(float x, float y);

}  // namespace Varnok::Engine
