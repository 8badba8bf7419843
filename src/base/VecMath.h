#pragma once

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float Length() const;
    // A zero vector stays zero: callers normalise directions that can vanish.
    void Normalize();
};

// A rotation about z by angle degrees, as a row-vector matrix.
struct Orientation {
    float matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float angle = 0.0f;

    Orientation& FromAngle(float degrees);
    void RotateBy(const float& delta);
    // Row vector times the matrix: a positive angle turns counter-clockwise.
    Vec3 TransformVector(const Vec3& v) const;
    // The matrix times a column vector: turns the opposite way.
    Vec3 ApplyToVector(const Vec3& v) const;
};
