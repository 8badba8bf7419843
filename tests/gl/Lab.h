#pragma once
// CIE L*a*b*, about as the eye tells colours apart, for judging what stands out on screen.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Lab {
    float l = 0.0f, a = 0.0f, b = 0.0f;
};

inline Lab LabOf(uint32_t argb) {
    auto linear = [](uint32_t c) {
        float v = static_cast<float>(c & 0xFF) / 255.0f;
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    float r = linear(argb >> 16), g = linear(argb >> 8), b = linear(argb);
    float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.9505f;
    float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.089f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return Lab{116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

inline Lab MeanLab(const std::vector<uint32_t>& pixels) {
    Lab m;
    for (uint32_t p : pixels) {
        Lab c = LabOf(p);
        m.l += c.l;
        m.a += c.a;
        m.b += c.b;
    }
    float n = static_cast<float>(std::max<size_t>(pixels.size(), 1));
    return Lab{m.l / n, m.a / n, m.b / n};
}

// How far apart two colours are, their lightness aside.
inline float ColourApart(const Lab& p, const Lab& q) {
    return std::hypot(p.a - q.a, p.b - q.b);
}

// How far apart two colours are, lightness included.
inline float LookApart(const Lab& p, const Lab& q) {
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}
