// contact_test.cpp -- how the enemy base answers the contact pass: terrain lines, overlaps and blows.
#include "fixture.h"

#include "actors/enemy_cycle.h"
#include "stage/stage.h"
#include "world/terrain.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float X = 100.0f, Y = 30.0f;

Vec2 Velocity(const VerletPoint& p) { return Vec2{p.x - p.oldX, p.y - p.oldY}; }

Vec2 PartVelocity(const PuppetPart& part) {
    Vec2 v;
    for (const VerletPoint& c : part.body.corners) v = v + Velocity(c);
    return v * 0.25f;
}

// An enemy of the fixture at rest: every point's velocity zero.
std::unique_ptr<PuppetEnemy> Resting(const char* type) {
    std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy(type, X, Y));
    dampPuppet(e->puppet, Vec2{0, 0});
    return e;
}

void ExpectVec(Vec2 got, Vec2 want, const char* what, const char* label) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << label << ": " << what << " x";
    EXPECT_NEAR(got.y, want.y, 1e-5f) << label << ": " << what << " y";
}

// Circle 2 is the soft circle of part 1 (two circles per fixture part), so part 1
// answers; the whole figure answers only where the pose holds it together.
TEST(EnemyContact, TerrainLinesPushThePartBehindTheCircle) {
    enum Line { Floor, Ceiling, Wall };
    struct Row {
        const char* label;
        const char* type;
        Line line;
        bool limp;
        Vec2 frame;   // velocity of the reference square, per unit of normal
        float part;   // velocity of part 1's body, per unit of normal
        float bound;  // velocity of the touching circle's centre, per unit of normal
        float crawl;  // extra horizontal frame velocity, times the facing sign
        bool grounds;
    };
    const float depth = 0.5f;
    // Posed: the figure takes 0.1 of the depth, the part the depth more, then 0.1 of it stays.
    // Limp: the part takes half the depth, the circle's centre the whole depth more, 0.95 stays.
    const Row rows[] = {
        {"floor, posed", "Mask", Floor, false, {0.05f, 0.05f}, 0.055f, 0.055f, 0, true},
        {"floor, limp", "Mask", Floor, true, {0, 0}, 0.2375f, 0.7125f, 0, true},
        {"ceiling, posed", "Mask", Ceiling, false, {0.05f, 0.05f}, 0.055f, 0.055f, 0, false},
        {"ceiling, limp", "Mask", Ceiling, true, {0, 0}, 0.2375f, 0.7125f, 0, false},
        {"pot crawls along the ceiling", "Pot", Ceiling, false, {0.05f, 0.05f}, 0.055f, 0.055f, 0.005f, false},
        {"pot on the floor does not crawl", "Pot", Floor, false, {0.05f, 0.05f}, 0.055f, 0.055f, 0, true},
        {"wall, posed", "Mask", Wall, false, {0, 0}, 0.05f, 0.05f, 0, false},
        {"wall, limp", "Mask", Wall, true, {0, 0}, 0.05f, 0.05f, 0, false},
    };
    for (const Row& r : rows) {
        ResetStage(X + 5, Y);
        auto e = Resting(r.type);
        if (r.limp) e->puppet.flags &= ~Puppet::posed;
        e->grounded = false;
        int column = ColumnOf(e->centerX);
        TerrainLine wall{1, 0, 0};
        TerrainLine L = r.line == Floor ? FloorLine(column) : r.line == Ceiling ? CeilingLine(column) : wall;
        Vec2 n{L.a, L.b};
        if (r.line == Floor)
            e->hitFloor(2, GameTerrain, column, depth);
        else if (r.line == Ceiling)
            e->hitCeiling(2, GameTerrain, column, depth);
        else
            e->hitWall(2, &wall, depth);
        // The pot's crawl is an impulse to the whole figure, after the contact.
        Vec2 crawl{r.crawl * FacingSign(e->puppet), 0};
        ExpectVec(puppetVelocity(e->puppet), Vec2{r.frame.x * n.x, r.frame.y * n.y} + crawl, "frame", r.label);
        ExpectVec(PartVelocity(e->puppet.parts[1]), n * r.part + crawl, "part", r.label);
        ExpectVec(Velocity(e->puppet.parts[1].boundPoints[0]), n * r.bound + crawl, "circle", r.label);
        // The other parts move only with the figure.
        ExpectVec(PartVelocity(e->puppet.parts[0]), Vec2{r.frame.x * n.x, r.frame.y * n.y} + crawl, "other part",
                  r.label);
        EXPECT_EQ(e->grounded, r.grounds) << r.label;
    }
}

// Overlaps push a circle that is not hard; soft against hard is a blow whose size
// follows the relative velocity and the other circle's radius.
TEST(EnemyContact, OverlapsPushSoftCirclesAndBlowsHurt) {
    struct Row {
        const char* label;
        int ownCircle;  // 2: part 1's soft circle, 3: its attack circle
        int otherHard;
        bool limp;
        Vec2 frame;      // figure velocity, per unit of 0.1 * radius * relative velocity
        float part;      // part 1's velocity, the same unit
        float lifeLost;  // the same unit, as a length
    };
    // Relative velocity d = (1, 0) (the other circle moves, this one rests), radius 0.5.
    const Row rows[] = {
        {"soft against soft, posed", 2, 0, false, {1, 0}, 5, 0},
        {"soft against soft, limp", 2, 0, true, {0, 0}, 4, 0},
        {"soft struck by hard, posed", 2, 1, false, {1.5f, 0}, 5.5f, 1},
        {"attack circle against soft: no push", 3, 0, false, {0, 0}, 0, 0},
    };
    for (const Row& r : rows) {
        ResetStage(X + 5, Y);
        stage.messages.clear();
        auto e = Resting("Mask");
        e->attackTimer = 5;
        e->refreshCircles();  // circles at rest; the attack circle hard
        if (r.limp) e->puppet.flags &= ~Puppet::posed;
        StandIn other;
        other.circles.assign(1, HitCircle{});
        other.circles[0].radius = 0.5f;
        other.circles[0].vx = 1.0f;
        other.circles[0].hard = r.otherHard;
        float life = e->life;
        e->touch(r.ownCircle, other, 0);
        const float unit = 0.1f * 0.5f;
        // A blow (takeHit with 0.05 * d, below the 0.1 cap) adds half of itself to the figure.
        ExpectVec(puppetVelocity(e->puppet), r.frame * unit, "frame", r.label);
        EXPECT_NEAR(PartVelocity(e->puppet.parts[1]).x, r.part * unit, 1e-5f) << r.label;
        EXPECT_NEAR(life - e->life, r.lifeLost * unit, 1e-6f) << r.label;
        EXPECT_EQ(e->isGuarded(), r.lifeLost > 0) << r.label;
    }
}

// A blow moves the figure by half of itself, but never by more than 0.1 times its scale.
TEST(EnemyContact, BlowsPushTheFigureUpToATenthOfItsScale) {
    struct Row {
        float scale;
        Vec2 blow;
        Vec2 pushed;
    };
    const Row rows[] = {
        {1, {0.1f, 0}, {0.05f, 0}},    // at the cap: half of it
        {1, {0, 0.3f}, {0, 0.1f}},     // beyond: cut to 0.1
        {2, {0.15f, 0}, {0.075f, 0}},  // the cap grows with the scale
        {2, {0.3f, -0.4f}, {0.12f, -0.16f}},
    };
    for (const Row& r : rows) {
        ResetStage(X + 5, Y);
        std::unique_ptr<PuppetEnemy> e(MakeFixtureEnemy("Mask", X, Y, 1.0f, r.scale));
        dampPuppet(e->puppet, Vec2{0, 0});
        e->takeHit(r.blow);
        Vec2 v = puppetVelocity(e->puppet);
        EXPECT_NEAR(v.x, r.pushed.x, 1e-5f) << "scale " << r.scale << " blow " << r.blow.x << "," << r.blow.y;
        EXPECT_NEAR(v.y, r.pushed.y, 1e-5f) << "scale " << r.scale << " blow " << r.blow.x << "," << r.blow.y;
        EXPECT_NEAR(e->life, 1.0f - Length(r.blow), 1e-6f);
    }
}

}  // namespace
