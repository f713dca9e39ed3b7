// simulate.cpp -- the puppet's point-and-stick step, poses applied as distances, and motion operations.
#include "puppet/puppet.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kSeparation = 0.0001f;   // nudge along x for coincident points, so d is never 0
constexpr float kDiagonal = 1.4142135f;  // diagonal of a unit square
constexpr float kLinkWeight = 0.5f;
constexpr float kPosePartWeight = 0.15f;  // the part corner follows the pose firmly...
constexpr float kPoseFrameShare = 0.1f;   // ...the reference square gives way by this, shared over parts
constexpr float kAttachShare = 0.5f;      // body's share of the pull, split over its attached points
constexpr float kRighting = 0.1f;         // per step on each reference corner's y
constexpr int kPlacementPasses = 4;

// The constraint on anything with x and y: picture corners use it as well as points.
template <class A, class B>
inline void stickXY(A& a, B& b, float rest, float weightB, float weightA) {
    float dx = a.x - b.x, dy = a.y - b.y;
    float d = std::sqrt(dx * dx + dy * dy);
    // Coincident points, and points so close that the squares underflow to 0,
    // are separated along x rather than divided by zero.
    if (!(d > 0.0f)) {
        b.x += kSeparation;
        d = kSeparation;
    }
    float e = rest - d;
    float nx = (a.x - b.x) / d, ny = (a.y - b.y) / d;
    b.x -= nx * e * weightB;
    b.y -= ny * e * weightB;
    a.x += nx * e * weightA;
    a.y += ny * e * weightA;
}

// Ties points to the body by their four stored distances each; the body's
// total pull back is 0.5 however many points there are.
void attachPoints(std::vector<VerletPoint>& points, const std::vector<float>& distances, RigidQuad& body) {
    if (points.empty()) return;
    float w = kAttachShare / static_cast<float>(points.size());
    // A table shorter than 4 per point leaves the rest unconstrained.
    size_t n = std::min(points.size(), distances.size() / 4);
    for (size_t j = 0; j < n; ++j)
        for (int i = 0; i < 4; ++i) stickXY(points[j], body.corners[i], distances[4 * j + i], w, 1.0f - w);
}

template <class F>
void forEachPartPoint(PuppetPart& part, F f) {
    for (VerletPoint& p : part.body.corners) f(p);
    for (VerletPoint& p : part.joints) f(p);
    for (VerletPoint& p : part.boundPoints) f(p);
}

template <class F>
void forEachPoint(Puppet& puppet, F f) {
    for (VerletPoint& p : puppet.poseFrame.corners) f(p);
    for (PuppetPart& part : puppet.parts) forEachPartPoint(part, f);
}

// Current position only: the offset becomes velocity.
auto pushBy(Vec2 o) {
    return [o](VerletPoint& p) {
        p.x += o.x;
        p.y += o.y;
    };
}
auto dampBy(Vec2 f) {
    return [f](VerletPoint& p) {
        p.oldX = p.x - (p.x - p.oldX) * f.x;
        p.oldY = p.y - (p.y - p.oldY) * f.y;
    };
}

bool validJoint(const Puppet& puppet, int part, int joint) {
    return part >= 0 && static_cast<size_t>(part) < puppet.parts.size() && joint >= 0 &&
           static_cast<size_t>(joint) < puppet.parts[part].joints.size();
}

}  // namespace

RigidQuad::RigidQuad(float s) : side(s) {
    float h = s * 0.5f;
    const float at[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    for (int i = 0; i < 4; ++i) corners[i] = {at[i][0], at[i][1], at[i][0], at[i][1]};
}

void stick(VerletPoint& a, VerletPoint& b, float rest, float weightB, float weightA) {
    stickXY(a, b, rest, weightB, weightA);
}

void keepRigid(RigidQuad& q) {
    auto& c = q.corners;
    float s = q.side, diag = q.side * kDiagonal;
    stickXY(c[0], c[1], s, 0.5f, 0.5f);
    stickXY(c[3], c[2], s, 0.5f, 0.5f);
    stickXY(c[3], c[0], s, 0.5f, 0.5f);
    stickXY(c[1], c[2], s, 0.5f, 0.5f);
    stickXY(c[0], c[2], diag, 0.5f, 0.5f);
    stickXY(c[3], c[1], diag, 0.5f, 0.5f);
}

void integrate(RigidQuad& q) {
    keepRigid(q);
    for (VerletPoint& p : q.corners) inertia(p);
    keepRigid(q);
}

void attach(PuppetPart& part) {
    attachPoints(part.joints, part.jointDistances, part.body);
    attachPoints(part.boundPoints, part.boundDistances, part.body);
}

void solvePuppet(Puppet& puppet) {
    if (puppet.flags & Puppet::linked) {
        for (const JointLink& l : puppet.links) {
            // A link to a part or joint that does not exist is a content error; skip it.
            if (!validJoint(puppet, l.partA, l.jointA) || !validJoint(puppet, l.partB, l.jointB)) continue;
            stickXY(puppet.parts[l.partB].joints[l.jointB], puppet.parts[l.partA].joints[l.jointA], l.length,
                    kLinkWeight, kLinkWeight);
        }
    }
    if (!(puppet.flags & Puppet::posed)) {
        // Without a root part (no model loaded) the reference square stays where it is.
        if (puppet.rootPart >= 0 && static_cast<size_t>(puppet.rootPart) < puppet.parts.size())
            puppet.poseFrame.corners = puppet.parts[puppet.rootPart].body.corners;
        return;
    }
    keepRigid(puppet.poseFrame);
    if (puppet.parts.empty()) return;
    float w = kPoseFrameShare / static_cast<float>(puppet.parts.size());
    const size_t poseSize = puppet.pose.size();
    for (size_t j = 0; j < puppet.parts.size(); ++j) {
        auto& body = puppet.parts[j].body.corners;
        // A pose shorter than 16 per part leaves the missing distances unconstrained.
        if (16 * j >= poseSize) break;
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 4; ++k) {
                size_t idx = 16 * j + 4 * n + k;
                if (idx >= poseSize) continue;
                stickXY(body[k], puppet.poseFrame.corners[n], puppet.scale * puppet.pose[idx], w, kPosePartWeight);
            }
    }
}

void stepPuppet(Puppet& puppet) {
    solvePuppet(puppet);
    integrate(puppet.poseFrame);
    for (PuppetPart& part : puppet.parts) {
        attach(part);
        integrate(part.body);
        for (VerletPoint& p : part.joints) inertia(p);
        for (VerletPoint& p : part.boundPoints) inertia(p);
        attach(part);
    }
    // Turns a tilted reference square back upright, corners 0 and 3 on top.
    auto& c = puppet.poseFrame.corners;
    c[0].y -= kRighting;
    c[3].y -= kRighting;
    c[1].y += kRighting;
    c[2].y += kRighting;
    solvePuppet(puppet);
}

void pushPuppet(Puppet& puppet, Vec2 offset) { forEachPoint(puppet, pushBy(offset)); }

// The pictures move along: they are only re-placed a little per frame, and a
// puppet shifted far (an enemy placed at its spawn point) would otherwise be
// drawn flying in from where it was for many frames.
void shiftPuppet(Puppet& puppet, Vec2 o) {
    forEachPoint(puppet, [o](VerletPoint& p) {
        p.x += o.x;
        p.y += o.y;
        p.oldX += o.x;
        p.oldY += o.y;
    });
    for (PuppetPart& part : puppet.parts)
        for (PictureCorner& c : part.picture) {
            c.x += o.x;
            c.y += o.y;
        }
}

void dampPuppet(Puppet& puppet, Vec2 factors) { forEachPoint(puppet, dampBy(factors)); }

void pushPart(PuppetPart& part, Vec2 offset) { forEachPartPoint(part, pushBy(offset)); }

void dampPart(PuppetPart& part, Vec2 factors) { forEachPartPoint(part, dampBy(factors)); }

// Pictures, joints, circles and poses refer to corners by index, so swapping
// left and right corners is enough: the next steps pull everything across.
void flipPuppet(Puppet& puppet) {
    puppet.flags ^= Puppet::facing;
    auto mirror = [](RigidQuad& q) {
        std::swap(q.corners[0], q.corners[3]);
        std::swap(q.corners[1], q.corners[2]);
    };
    mirror(puppet.poseFrame);
    for (PuppetPart& part : puppet.parts) mirror(part.body);
}

// Sets rather than multiplies scale while the lengths are multiplied, so it is
// meant to be applied once, right after the puppet is made.
void scalePuppet(Puppet& puppet, float s) {
    puppet.scale = s;
    puppet.poseFrame.side *= s;
    keepRigid(puppet.poseFrame);
    for (PuppetPart& part : puppet.parts) {
        part.body.side *= s;
        keepRigid(part.body);
        for (auto& row : part.pictureDistances)
            for (float& d : row) d *= s;
        for (float& d : part.jointDistances) d *= s;
        for (float& d : part.boundDistances) d *= s;
        for (float& r : part.boundRadii) r *= s;
        attach(part);
    }
}

Vec2 puppetCenter(const Puppet& puppet) {
    const auto& c = puppet.poseFrame.corners;
    return {(c[0].x + c[1].x + c[2].x + c[3].x) * 0.25f, (c[0].y + c[1].y + c[2].y + c[3].y) * 0.25f};
}

std::vector<float> measurePose(const Puppet& puppet) {
    std::vector<float> pose;
    pose.reserve(16 * puppet.parts.size());
    const float unscale = puppet.scale != 0.0f ? 1.0f / puppet.scale : 1.0f;
    for (const PuppetPart& part : puppet.parts)
        for (const VerletPoint& n : puppet.poseFrame.corners)
            for (const VerletPoint& k : part.body.corners) {
                float dx = k.x - n.x, dy = k.y - n.y;
                pose.push_back(std::sqrt(dx * dx + dy * dy) * unscale);
            }
    return pose;
}

Vec2 puppetVelocity(const Puppet& puppet) {
    Vec2 v;
    for (const VerletPoint& p : puppet.poseFrame.corners) {
        v.x += p.x - p.oldX;
        v.y += p.y - p.oldY;
    }
    return v * 0.25f;
}

void placePicture(PuppetPart& part) {
    for (int pass = 0; pass < kPlacementPasses; ++pass)
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 4; ++i)
                stickXY(part.picture[c], part.body.corners[i], part.pictureDistances[c][i], 0.0f, 1.0f);
}
