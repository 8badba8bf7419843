#pragma once
// Bodies of swimmers seen from above: a spine from tail (t = 0) to snout (t = 1) that can bend,
// with a width profile, and frames attached along it.
#include "Core.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gen {

struct Spine {
    double x0 = 64;      // centre line
    double yTail = 10;   // t = 0
    double yHead = 118;  // t = 1 (the head points to the bottom of the cell)
    double bend = 0;     // lateral bend, design units at the ends
    double sway = 0;     // extra tail swing, design units at t = 0

    P At(double t) const {
        double s = 2 * t - 1;
        double x = x0 + bend * (s * s - 1.0 / 3.0) + sway * std::pow(std::max(0.0, 1 - t), 2.2);
        return {x, yTail + (yHead - yTail) * t};
    }
    // Unit direction toward the head.
    P Dir(double t) const {
        P a = At(std::max(0.0, t - 0.01)), b = At(std::min(1.0, t + 0.01));
        double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
        return {dx / l, dy / l};
    }
    // A point at t moved u sideways (positive = the cell's right when the body is straight).
    P Side(double t, double u) const {
        P p = At(t), d = Dir(t);
        return {p.x - d.y * u, p.y + d.x * u};
    }
    // Rotation (radians) of the local frame whose +y runs toward the head.
    double Angle(double t) const {
        P d = Dir(t);
        return std::atan2(d.y, d.x) - kPi / 2;
    }
};

// Width profile: pairs of (t, half width), linearly interpolated.
using Profile = std::vector<std::pair<double, double>>;
double WidthAt(const Profile& prof, double t);

// Outline of the body as a closed smooth path.
void BodyPath(cairo_t* cr, const Spine& sp, const Profile& prof, double scale = 1.0, int steps = 18);

// Moves the origin to spine point t with +y toward the head.
void AtSpine(cairo_t* cr, const Spine& sp, double t, double u = 0);

// Triangle wave 0 -> 1 -> 0 for smooth back-and-forth details, and a smooth step.
inline double Ease(double x) {
    return x <= 0 ? 0 : x >= 1 ? 1 : x * x * (3 - 2 * x);
}

}  // namespace gen
