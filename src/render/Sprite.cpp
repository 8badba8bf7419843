/*
 * Keeps a quad's four vertices in step with its size, turn and place. Size comes from the sheet's
 * cell and the scale, so the sheet has to be set before a scale is. Position and orientation
 * setters only mark bits in dirty, while a scale change runs UpdateVertices at once; colour, depth
 * and texture coordinates go straight into the vertices.
 */
#include "render/Sprite.h"

#include <cmath>

#include "render/AnimationSheet.h"

Sprite::Sprite() : vertices(new SpriteVertex[4]) {
    orientation.FromAngle(0.0f);
}

Sprite::~Sprite() {
    delete[] vertices;
}

// A 64-unit cell at SetScale(1, 1) has scale 0.75 and halfWidth 64 * 0.75 * 0.5 = 24. Without a
// sheet both halves are 0 and the quad shrinks to a point.
void Sprite::ApplySize() {
    float cw = sheet ? sheet->cellWidth : 0.0f;
    float ch = sheet ? sheet->cellHeight : 0.0f;
    halfWidth = cw * scale[0] * 0.5f;
    halfHeight = ch * scale[1] * 0.5f;
    dirty |= kSizeChanged | kPositionChanged;
    UpdateVertices();
}

void Sprite::SetScale(float x, float y) {
    scale[0] = x * 0.75f;
    scale[1] = y * 0.75f;
    ApplySize();
}

void Sprite::SetScaleRaw(float x, float y) {
    scale[0] = x;
    scale[1] = y;
    ApplySize();
}

void Sprite::SetPosition(const Vec3& p) {
    position.x = p.x;
    position.y = p.y;
    dirty |= kPositionChanged;
}

void Sprite::SetOrientation(const Orientation& o) {
    orientation = o;
    dirty |= kOrientationChanged;
}

void Sprite::SetColor(uint32_t argb) {
    for (int i = 0; i < 4; ++i) {
        vertices[i].colour = argb;
    }
}

void Sprite::SetDepth(float z) {
    for (int i = 0; i < 4; ++i) {
        vertices[i].z = z;
    }
}

void Sprite::ApplyDepth() {
    SetDepth(45.0f - position.z);
}

void Sprite::SetFrame(int index, bool textureOnly) {
    if (!sheet || index < 0 || index >= sheet->frameCount) {
        return;
    }
    if (textureOnly) {
        if (sheet->frameTextures.empty() || index >= static_cast<int>(sheet->frameTextures.size())) {
            return;
        }
        // The current texture belongs to the sheet, so sprites that share the sheet change with
        // it.
        sheet->currentTexture = sheet->frameTextures[static_cast<size_t>(index)];
        frame = index;
        return;
    }
    if (index >= static_cast<int>(sheet->frames.size())) {
        return;
    }
    const FrameTexCoords& f = sheet->frames[static_cast<size_t>(index)];
    static const int straight[4] = {0, 1, 2, 3};
    // A turned sprite gives vertex 0 the frame's corner 2, then corners 0, 3 and 1 to the others:
    // a quarter turn made in the texture coordinates alone.
    static const int quarter[4] = {2, 0, 3, 1};
    const int* map = turned ? quarter : straight;
    for (int k = 0; k < 4; ++k) {
        vertices[k].u = f.uv[map[k]][0];
        vertices[k].v = f.uv[map[k]][1];
    }
    frame = index;
}

void Sprite::FlipHorizontal() {
    std::swap(vertices[0].u, vertices[2].u);
    std::swap(vertices[1].u, vertices[3].u);
}

// The quad shows four repeats, so a quarter of its size is one repeat. With a cell of 256, scale 1
// and p.x 100, qx is 64, the remainder 36, and u runs from 0.5625 to 4.5625.
void Sprite::SetTileUV(const Vec3& p) {
    float cw = sheet ? sheet->cellWidth : 0.0f;
    float ch = sheet ? sheet->cellHeight : 0.0f;
    float qx = cw * scale[0] * 0.25f;
    float qy = ch * scale[1] * 0.25f;
    // A quarter below one unit would divide by zero; such a sprite tiles from offset 0.
    auto offset = [](float pos, float q) {
        double tq = std::trunc(static_cast<double>(q));
        double tp = std::trunc(static_cast<double>(pos));
        // Written so that NaN fails too; values beyond int are turned away because casting them
        // would be undefined.
        if (!(tq >= 1.0 && tq <= 2147483647.0) || !std::isfinite(tp) || std::fabs(tp) > 2147483647.0) {
            return 0.0f;
        }
        int r = static_cast<int>(tp) % static_cast<int>(tq);
        return static_cast<float>(r) / q;
    };
    float du = offset(p.x, qx);
    float dv = offset(p.y, qy);
    vertices[0].u = du;
    vertices[0].v = dv;
    vertices[1].u = du;
    vertices[1].v = dv + 4.0f;
    vertices[2].u = du + 4.0f;
    vertices[2].v = dv;
    vertices[3].u = du + 4.0f;
    vertices[3].v = dv + 4.0f;
}

void Sprite::UpdateVertices() {
    if (dirty == 0) {
        return;
    }
    // The rotated corners are kept without the position, so a plain move only adds the new
    // position to them. New corners need that addition too, hence the extra bit.
    if (dirty & (kOrientationChanged | kSizeChanged)) {
        const float cx[4] = {-halfWidth, -halfWidth, halfWidth, halfWidth};
        const float cy[4] = {-halfHeight, halfHeight, -halfHeight, halfHeight};
        dirty |= kPositionChanged;
        for (int i = 0; i < 4; ++i) {
            Vec3 r = orientation.ApplyToVector(Vec3(cx[i], cy[i], vertices[i].z));
            corners[i][0] = r.x;
            corners[i][1] = r.y;
            corners[i][2] = r.z;
        }
    }
    if (dirty & kPositionChanged) {
        for (int i = 0; i < 4; ++i) {
            vertices[i].x = corners[i][0] + position.x;
            vertices[i].y = corners[i][1] + position.y;
        }
    }
    dirty = 0;
}

std::unique_ptr<Sprite> CreateSprite(const Vec3& position, AnimationSheet* sheet) {
    auto s = std::make_unique<Sprite>();
    s->sheet = sheet;
    static const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        s->vertices[i].u = uv[i][0];
        s->vertices[i].v = uv[i][1];
    }
    // Sheet and position go in before SetScale, which computes the vertices and clears dirty; a
    // position written directly afterwards would not be noticed.
    s->position = position;
    s->SetScale(1.0f, 1.0f);
    s->turned = false;
    return s;
}
