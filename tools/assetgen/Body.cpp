/*
 * Turns a spine and a width profile into a closed outline, and places local frames along the spine
 * for attached parts.
 */
#include "Body.h"

namespace gen {

double WidthAt(const Profile& prof, double t) {
    if (prof.empty())
        return 0;
    if (t <= prof.front().first)
        return prof.front().second;
    for (size_t i = 1; i < prof.size(); ++i)
        if (t <= prof[i].first) {
            double a = prof[i - 1].first, b = prof[i].first;
            double k = b > a ? (t - a) / (b - a) : 0;
            // Smoothstep flattens the slope at each knot: a quarter of the way gives 0.15625,
            // halfway stays 0.5.
            k = k * k * (3 - 2 * k);
            return prof[i - 1].second + (prof[i].second - prof[i - 1].second) * k;
        }
    return prof.back().second;
}

void BodyPath(cairo_t* cr, const Spine& sp, const Profile& prof, double scale, int steps) {
    // The profile must have at least one entry here.
    double t0 = prof.front().first, t1 = prof.back().first;
    std::vector<P> pts;
    for (int i = 0; i <= steps; ++i) {
        double t = t0 + (t1 - t0) * i / steps;
        pts.push_back(sp.Side(t, WidthAt(prof, t) * scale));
    }
    pts.push_back(sp.At(t1 + 0.012));
    // Walking back along the other flank keeps the points in loop order.
    for (int i = steps; i >= 0; --i) {
        double t = t0 + (t1 - t0) * i / steps;
        pts.push_back(sp.Side(t, -WidthAt(prof, t) * scale));
    }
    pts.push_back(sp.At(t0 - 0.012));
    SmoothClosed(cr, pts);
}

// Changes the matrix without saving it, so the caller brackets it with save and restore.
void AtSpine(cairo_t* cr, const Spine& sp, double t, double u) {
    P p = sp.Side(t, u);
    cairo_translate(cr, p.x, p.y);
    cairo_rotate(cr, sp.Angle(t));
}

}  // namespace gen
