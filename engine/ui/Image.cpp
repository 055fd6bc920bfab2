/*
 * Builds the quads of an image in local units. PopulateMesh takes the rectangle from DrawRect,
 * which may shrink it to the sprite's aspect, and hands it to one builder according to type. The
 * builders map sprite coordinates onto that rectangle and bake `color` into the vertices, listing
 * corners counter-clockwise from the lower left.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Uv {
    float u0, u1;  // left, right
    float vBottom, vTop;
};

Uv SpriteUv(const Sprite* sprite) {
    if (!sprite) return {0, 1, 0, 1};
    glm::vec2 lo = sprite->uvMin(), hi = sprite->uvMax();
    return {lo.x, hi.x, lo.y, hi.y};
}

// `t` runs 0..1 across both the rectangle and the sprite's area, so a partial fill crops the
// picture instead of squashing it.
Vertex2D At(const Rect& r, const Uv& uv, glm::vec2 t, glm::vec4 color) {
    return {r.min + r.size * t,
            {uv.u0 + (uv.u1 - uv.u0) * t.x, uv.vBottom + (uv.vTop - uv.vBottom) * t.y},
            color};
}

}  // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.f, 1.f);
}

std::shared_ptr<Texture2D> Image::mainTexture() const {
    return sprite && sprite->texture ? sprite->texture : Texture2D::White();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite || !sprite->texture) return;
    glm::vec4 px = sprite->rectInPixels();
    // A sprite 200 pixels wide at 100 pixels per unit becomes 2 units wide; a scale of zero or
    // less counts as 1.
    float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1.f;
    rt->SetSizeDelta(glm::vec2(px.z, px.w) / ppu);
}

Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    // The height test also covers a missing RectTransform: the default Rect has no height, so `rt`
    // is not used below when null.
    if (!preserveAspect || !sprite || type == Type::Sliced || !(r.size.y > 0)) return r;
    float want = sprite->aspect();
    float have = r.size.x / r.size.y;
    glm::vec2 pivot = rt->pivot();
    // The side that is too long shrinks, and the pivot decides how the spare room is split. A
    // square sprite in a 200x100 rectangle is drawn 100 wide, and pivot 0.5 moves its left edge in
    // by 50.
    if (want > have) {
        float h = r.size.x / want;
        r.min.y += (r.size.y - h) * pivot.y;
        r.size.y = h;
    } else {
        float w = r.size.y * want;
        r.min.x += (r.size.x - w) * pivot.x;
        r.size.x = w;
    }
    return r;
}

void Image::PopulateMesh(UiMesh& mesh, const UiDrawContext&) {
    Rect r = DrawRect();
    if (r.empty()) return;
    switch (type) {
        case Type::Simple:
            AddSimple(mesh, r);
            break;
        case Type::Sliced:
            if (sprite && sprite->border.any())
                AddSliced(mesh, r);
            else
                AddSimple(mesh, r);
            break;
        case Type::Filled:
            AddFilled(mesh, r);
            break;
    }
}

void Image::AddSimple(UiMesh& mesh, const Rect& r) const {
    Uv uv = SpriteUv(sprite.get());
    mesh.AddQuad(mainTexture(), At(r, uv, {0, 0}, color), At(r, uv, {1, 0}, color),
                 At(r, uv, {1, 1}, color), At(r, uv, {0, 1}, color));
}

void Image::AddSliced(UiMesh& mesh, const Rect& r) const {
    const SpriteBorder& b = sprite->border;
    float ppu = sprite->pixelsPerUnit * pixelsPerUnitMultiplier;
    if (!(ppu > 0)) ppu = 1;
    // Borders in local units; when they do not fit they shrink together so the corners stay
    // whole rather than overlapping.
    float left = b.left / ppu, right = b.right / ppu, bottom = b.bottom / ppu, top = b.top / ppu;
    // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, which leaves the middle
    // column no width.
    if (left + right > r.size.x && left + right > 0) {
        float k = r.size.x / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.size.y && bottom + top > 0) {
        float k = r.size.y / (bottom + top);
        bottom *= k;
        top *= k;
    }
    Uv uv = SpriteUv(sprite.get());
    float tw = static_cast<float>(sprite->texture->width());
    float th = static_cast<float>(sprite->texture->height());
    const float xs[4] = {r.min.x, r.min.x + left, r.max().x - right, r.max().x};
    const float ys[4] = {r.min.y, r.min.y + bottom, r.max().y - top, r.max().y};
    // Texture coordinates use the full border sizes, so corners that were shrunk still show their
    // whole artwork.
    const float us[4] = {uv.u0, uv.u0 + b.left / tw, uv.u1 - b.right / tw, uv.u1};
    const float vs[4] = {uv.vBottom, uv.vBottom + b.bottom / th, uv.vTop - b.top / th, uv.vTop};
    auto tex = mainTexture();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            // Skips cells with no area, such as those of a border that is zero or a middle that
            // was squeezed out.
            if (!(xs[x + 1] > xs[x]) || !(ys[y + 1] > ys[y])) continue;
            mesh.AddQuad(tex, {{xs[x], ys[y]}, {us[x], vs[y]}, color},
                         {{xs[x + 1], ys[y]}, {us[x + 1], vs[y]}, color},
                         {{xs[x + 1], ys[y + 1]}, {us[x + 1], vs[y + 1]}, color},
                         {{xs[x], ys[y + 1]}, {us[x], vs[y + 1]}, color});
        }
    }
}

void Image::AddFilled(UiMesh& mesh, const Rect& r) const {
    float a = fillAmount_;
    if (!(a > 0)) return;
    if (fillMethod == FillMethod::Radial360) {
        // A full circle needs no slices, so the plain quad is used.
        if (a >= 1)
            AddSimple(mesh, r);
        else
            AddRadial(mesh, r);
        return;
    }
    Uv uv = SpriteUv(sprite.get());
    glm::vec2 lo(0), hi(1);  // the drawn share of the rectangle, 0..1 on each axis
    // With a = 0.25, filling from the right sets lo.x to 0.75 and draws the right quarter with the
    // matching quarter of the sprite.
    if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == Right)
            lo.x = 1 - a;
        else
            hi.x = a;
    } else {
        if (fillOrigin == Top)
            lo.y = 1 - a;
        else
            hi.y = a;
    }
    mesh.AddQuad(mainTexture(), At(r, uv, lo, color), At(r, uv, {hi.x, lo.y}, color),
                 At(r, uv, hi, color), At(r, uv, {lo.x, hi.y}, color));
}

void Image::AddRadial(UiMesh& mesh, const Rect& r) const {
    // The sweep is measured in the rectangle's own 0..1 square, so an eighth always ends at a
    // corner and a quarter covers a quarter of the area, whatever the aspect: a round sprite
    // stretched to an oval empties like a clock hand.
    static const glm::vec2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // Origins outside 0..3 are clamped to the nearest valid edge.
    glm::vec2 start = kStart[std::clamp(fillOrigin, 0, 3)];
    float sign = fillClockwise ? -1.f : 1.f;
    float sweep = fillAmount_ * 2 * kPi;
    // Rotates the start direction by `angle` in the direction of the sweep; y points up, so a
    // negative sign turns clockwise.
    auto dirAt = [&](float angle) {
        float c = std::cos(sign * angle), s = std::sin(sign * angle);
        return glm::vec2(start.x * c - start.y * s, start.x * s + start.y * c);
    };
    // Scales a direction until its larger component is 1, which puts it on the border of the
    // square: (0.6, 0.8) becomes (0.75, 1).
    auto onEdge = [](glm::vec2 d) { return d / std::max(std::abs(d.x), std::abs(d.y)); };

    // Corners of the [-1, 1] square by the angle they lie at along the sweep.
    std::vector<float> angles;
    // Corners inside the sweep become extra edge points, as a straight line between its two ends
    // would cut them off. Clockwise from the bottom with a quarter fill, the sweep is 90 degrees
    // and only the lower-left corner, at 45, falls inside; the edge runs (0, -1), (-1, -1), (-1,
    // 0) and gives two slices.
    for (glm::vec2 corner :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        float cross = start.x * corner.y - start.y * corner.x;
        float dot = start.x * corner.x + start.y * corner.y;
        float angle = std::atan2(sign * cross, dot);
        // atan2 returns -pi..pi; the shift makes angles count onward from the start, so they can
        // be compared with the sweep and sorted.
        if (angle < 0) angle += 2 * kPi;
        // A corner exactly at the end is left out, because the final edge point already lands
        // there.
        if (angle < sweep) angles.push_back(angle);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<glm::vec2> edge;
    edge.push_back(onEdge(dirAt(0)));
    for (float angle : angles) edge.push_back(onEdge(dirAt(angle)));
    edge.push_back(onEdge(dirAt(sweep)));

    Uv uv = SpriteUv(sprite.get());
    // Takes the -1..1 square to the 0..1 range that At expects.
    auto vertex = [&](glm::vec2 q) { return At(r, uv, (q + glm::vec2(1)) * 0.5f, color); };
    Vertex2D centre = vertex({0, 0});
    auto tex = mainTexture();
    // Neighbouring edge points and the centre form one slice; repeating the last vertex folds the
    // quad into a triangle.
    for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
        Vertex2D a = vertex(edge[i]), b = vertex(edge[i + 1]);
        // Each slice is a triangle; keep them counter-clockwise whichever way the sweep turns.
        if (fillClockwise)
            mesh.AddQuad(tex, centre, b, a, a);
        else
            mesh.AddQuad(tex, centre, a, b, b);
    }
}

}  // namespace engine
