// actor.cpp -- the soft-body mass-spring model: points and links of the puppet's kind, stepped against the terrain.
#include "actors/actor.h"
#include <cmath>
#include "world/terrain.h"

// Delegates to buildBody, so a constructed body and a rebuilt one get the same layout.
SoftBody::SoftBody(float w, float h, float ex, float ey) { buildBody(*this, w, h, ex, ey); }

void buildBody(SoftBody& body, float w, float h, float ex, float ey) {
    // Corners sit at (±w, ±h) and point 4 at (ex, ey). With w = 1 and h = 2, the corners are
    // (-1,-2), (1,-2), (-1,2) and (1,2).
    const float xs[5] = {-w, w, -w, w, ex};
    const float ys[5] = {-h, -h, h, h, ey};
    body.points.resize(5);
    // Old positions equal new ones, so the body starts with zero velocity.
    for (int i = 0; i < 5; ++i) body.points[i] = BodyPoint{xs[i], ys[i], xs[i], ys[i]};
    // Links are cleared before the loop, so a rebuild replaces the old links instead of appending
    // to them.
    body.links.clear();
    // Each pair a < b gets one link, 5·4/2 = 10 links in all. Its rest length is the starting
    // distance; for example, corners 0 and 3 with w = 1, h = 2 give √(4 + 16) ≈ 4.47.
    for (int32_t a = 0; a < 5; ++a) {
        for (int32_t b = a + 1; b < 5; ++b) {
            const float dx = xs[b] - xs[a], dy = ys[b] - ys[a];
            body.links.push_back(BodyLink{a, b, std::sqrt(dx * dx + dy * dy)});
        }
    }
}

void relaxLink(SoftBody& body, const BodyLink& link) {
    // Half from each end; coincident points are nudged apart along x at link.a.
    stick(body.points[link.b], body.points[link.a], link.rest, 0.5f, 0.5f);
}

void relaxAll(SoftBody& body) {
    for (const BodyLink& link : body.links) relaxLink(body, link);
}

uint32_t stepWithTerrain(SoftBody& body, const Terrain& terrain, float keep) {
    // The last segment index is the right edge. Points are clamped into [0, right] before their
    // column is looked up.
    const float right = static_cast<float>(TerrainSegments(terrain) - 1);
    uint32_t mask = 0;
    for (size_t i = 0; i < body.points.size(); ++i) {
        BodyPoint& p = body.points[i];
        if (p.x > right) p.x = right;
        if (p.x < 0.0f) p.x = 0.0f;

        const TerrainLine f = FloorLine(ColumnOf(p.x), terrain);
        // A negative value means the point lies behind the floor line, and it is pushed back by
        // -hf along (a, b). For example, with (a, b) = (0, -1) and hf = -0.2, p.y changes by -0.2.
        const float hf = f.a * p.x + f.b * p.y - f.d;
        if (hf < 0.0f) {
            p.x += f.a * -hf;
            p.y += f.b * -hf;
            p.x = (p.x + p.oldX) * 0.5f;  // ground friction halves this tick's horizontal travel
            // Bit i stands for point i, so a five-point body uses bits 0–4.
            mask |= 1u << i;
        }
        // The ceiling column is taken from x after the floor push, which may differ from the
        // floor's column.
        const TerrainLine c = CeilingLine(ColumnOf(p.x), terrain);
        const float hc = c.a * p.x + c.b * p.y - c.d;
        if (hc < 0.0f) {
            p.x += c.a * -hc;
            p.y += c.b * -hc;
        }

        inertia(p, keep);
    }
    // Links are relaxed only after every point has moved, and the whole list is relaxed twice in
    // order.
    relaxAll(body);
    relaxAll(body);
    return mask;
}

void stepFree(SoftBody& body, float keep) {
    for (BodyPoint& p : body.points) inertia(p, keep);
    relaxAll(body);
    relaxAll(body);
}

void pushBody(SoftBody& body, Vec2 v) {
    for (BodyPoint& p : body.points) {
        p.x += v.x;
        p.y += v.y;
    }
}

void moveBody(SoftBody& body, Vec2 v) {
    for (BodyPoint& p : body.points) {
        p.x += v.x;
        p.y += v.y;
        p.oldX += v.x;
        p.oldY += v.y;
    }
}

// Points 1 and 2 are one diagonal and 0 and 3 the other, so the two diagonals move in opposite
// directions. Point 4 is untouched.
void twistBody(SoftBody& body, Vec2 v) {
    BodyPoint* p = body.points.data();
    p[1].x += v.x;
    p[1].y += v.y;
    p[2].x += v.x;
    p[2].y += v.y;
    p[0].x -= v.x;
    p[0].y -= v.y;
    p[3].x -= v.x;
    p[3].y -= v.y;
}

void jitterBody(SoftBody& body, float a) {
    for (BodyPoint& p : body.points) {
        const float r1 = random01();
        const float r2 = random01();
        // Each offset is uniform in [-a, a): a draw of 0 gives -a, and a draw near 1 gives nearly
        // +a.
        p.x += -a + 2.0f * a * r2;
        p.y += -a + 2.0f * a * r1;
    }
}

static void lerpInto(BodyPoint& a, const BodyPoint& b, float t) {
    a.x = a.x * (1.0f - t) + b.x * t;
    a.y = a.y * (1.0f - t) + b.y * t;
}

// Each corner moves toward a neighbour that may already have moved this call. For s = -0.1, point
// 0 goes 10% toward 1, then 1 toward 2, 2 toward 3, and 3 toward the already-moved 0. Point 4 is
// untouched.
void spinBody(SoftBody& body, float s) {
    BodyPoint* p = body.points.data();
    if (s < 0.0f) {
        const float t = -s;
        lerpInto(p[0], p[1], t);
        lerpInto(p[1], p[2], t);
        lerpInto(p[2], p[3], t);
        lerpInto(p[3], p[0], t);
    } else {
        const float t = s;
        lerpInto(p[3], p[2], t);
        lerpInto(p[2], p[1], t);
        lerpInto(p[1], p[0], t);
        lerpInto(p[0], p[3], t);
    }
}
