/*
 * Builds and multiplies 4x4 matrices for row vectors, so translation sits in the bottom row and a
 * product applies a before b.
 */
#include "platform/pure/Matrix.h"

namespace plat::gfx {

Matrix MatrixIdentity() {
    Matrix r{};
    for (int i = 0; i < 4; ++i) {
        r.m[i][i] = 1.0f;
    }
    return r;
}

Matrix MatrixOrthoLH(float w, float h, float zn, float zf) {
    Matrix r{};
    r.m[0][0] = 2.0f / w;
    r.m[1][1] = 2.0f / h;
    // Depth zn maps to 0 and zf to 1, so the two must differ. With 1 and 101, z = 101 gives 1.01 -
    // 0.01 = 1.
    r.m[2][2] = 1.0f / (zf - zn);
    r.m[3][2] = zn / (zn - zf);
    r.m[3][3] = 1.0f;
    return r;
}

Matrix MatrixTranslation(float x, float y, float z) {
    Matrix r = MatrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) {
                s += a.m[i][k] * b.m[k][j];
            }
            r.m[i][j] = s;
        }
    }
    return r;
}

}  // namespace plat::gfx
