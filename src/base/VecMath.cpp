/*
 * Gives vectors a length and a unit form, and turns them about the z axis. An Orientation keeps
 * its angle and matrix in step by rebuilding the matrix from the angle on each change, so rounding
 * does not pile up in the matrix.
 */
#include "base/VecMath.h"

#include <cmath>

float Vec3::Length() const {
    // Squaring in the wider type keeps very small components from vanishing: 1e-30 squared is 0 in
    // a float.
    long double sum =
        static_cast<long double>(x) * x + static_cast<long double>(y) * y + static_cast<long double>(z) * z;
    return static_cast<float>(std::sqrt(sum));
}

void Vec3::Normalize() {
    float len = Length();
    if (len == 0.0f) {
        return;
    }
    float inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
}

Orientation& Orientation::FromAngle(float degrees) {
    angle = degrees;
    float a = degrees * 0.017453292f;
    float c = std::cos(a);
    float s = std::sin(a);
    // Rows are the images of the axes: at 90 degrees the x axis (1, 0, 0) becomes row 0, (0, 1,
    // 0).
    float m[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            matrix[r][col] = m[r][col];
        }
    }
    return *this;
}

void Orientation::RotateBy(const float& delta) {
    angle += delta;
    // One wrap is enough for a delta of at most a full turn: 350 + 20 becomes 10, and 10 - 20
    // becomes 350.
    if (angle > 360.0f) {
        angle -= 360.0f;
    } else if (angle < 0.0f) {
        angle += 360.0f;
    }
    FromAngle(angle);
}

Vec3 Orientation::TransformVector(const Vec3& v) const {
    return Vec3(v.x * matrix[0][0] + v.y * matrix[1][0] + v.z * matrix[2][0],
                v.x * matrix[0][1] + v.y * matrix[1][1] + v.z * matrix[2][1],
                v.x * matrix[0][2] + v.y * matrix[1][2] + v.z * matrix[2][2]);
}

// Multiplying from the other side uses the transpose, which for a rotation is its inverse, so this
// undoes TransformVector apart from rounding.
Vec3 Orientation::ApplyToVector(const Vec3& v) const {
    return Vec3(matrix[0][0] * v.x + matrix[0][1] * v.y + matrix[0][2] * v.z,
                matrix[1][0] * v.x + matrix[1][1] * v.y + matrix[1][2] * v.z,
                matrix[2][0] * v.x + matrix[2][1] * v.y + matrix[2][2] * v.z);
}
