#pragma once

namespace plat::gfx {

// Row-vector convention: a point is transformed as v * M.
struct Matrix {
    float m[4][4];
    bool operator==(const Matrix&) const = default;
};
Matrix MatrixIdentity();
Matrix MatrixOrthoLH(float w, float h, float zn, float zf);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);

}  // namespace plat::gfx
