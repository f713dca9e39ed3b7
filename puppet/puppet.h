// puppet.h -- jointed figures of textured parts moved by point-and-stick simulation and poses.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "shell/vec2.h"

// One simulated point; its velocity is current minus old (position Verlet).
struct VerletPoint {
    float x = 0, y = 0;
    float oldX = 0, oldY = 0;
};

// A square the simulation keeps rigid. Made centred on the origin with
// corners (-h,-h), (-h,+h), (+h,+h), (+h,-h): 0 and 3 on top, 0 and 1 on the left.
struct RigidQuad {
    std::array<VerletPoint, 4> corners;
    float side = 1.0f;

    explicit RigidQuad(float side = 1.0f);
};

// A corner of a part's textured quadrilateral: world position and texture coordinate.
struct PictureCorner {
    float x = 0, y = 0;
    float u = 0, v = 0;
};

// One part: a rigid body with a picture, joints and hit circles tied to it by
// distances to its four corners.
struct PuppetPart {
    std::array<PictureCorner, 4> picture{};
    std::string texturePath;
    // Hit circles: three parallel vectors of one length; a radius is twice the file's "r".
    std::vector<VerletPoint> boundPoints;
    std::vector<float> boundRadii;
    std::vector<int> boundKinds;
    std::vector<VerletPoint> joints;
    RigidQuad body{1.0f};
    float pictureDistances[4][4] = {};  // [picture corner][body corner]
    std::vector<float> jointDistances;  // 4 per joint: [4j + body corner]
    std::vector<float> boundDistances;  // 4 per hit circle: [4b + body corner]
};

// A distance kept between joint jointA of part partA and joint jointB of part partB.
struct JointLink {
    int partA = 0, partB = 0;
    int jointA = 0, jointB = 0;
    float length = 0;
};

// The whole figure. A value: copying it copies everything.
struct Puppet {
    static constexpr uint32_t facing = 1;  // faces as authored (+x); each mirroring toggles it
    static constexpr uint32_t posed = 2;   // the pose drives the figure; clear: poseFrame follows rootPart
    static constexpr uint32_t linked = 4;  // joint links are enforced

    uint32_t flags = facing | linked;
    float scale = 1.0f;
    std::vector<float> pose;        // 16 per part: [16 part + 4 frame corner + body corner]
    RigidQuad poseFrame{10.0f};     // the reference square: the puppet's position
    std::vector<PuppetPart> parts;  // model order, which is also drawing order
    std::vector<JointLink> links;
    int rootPart = 0;
};

// --- loading (never fails: what is missing stays empty or 0) ---------------

// Replaces the puppet with a fresh one filled from a model file ("data\puppets\x\0.model").
// Deliberately reads at most 1024 parts (a longer list is logged and cut there): far
// beyond any figure, and a model naming millions would otherwise allocate without bound.
void loadModel(Puppet& puppet, const std::string& path);
// Replaces the part with an empty one filled from a part file.
void loadPart(PuppetPart& part, const std::string& path);
// Sets the pose from a pose file; each path is read once per process and cached.
void loadPose(Puppet& puppet, const std::string& path);
// Forgets every cached pose, so the next loadPose of a path reads its file again.
void ClearPoseCache();
// How many pose files the cache holds (one per path read).
size_t PoseCacheSize();

// --- simulation ------------------------------------------------------------

// Pulls A and B toward the rest length; each moves by its weight times the error.
void stick(VerletPoint& a, VerletPoint& b, float rest, float weightB, float weightA);
// One position-Verlet step: the point carries `keep` of this tick's travel into
// the next (puppets keep all of it; soft bodies damp it).
inline void inertia(VerletPoint& p, float keep = 1.0f) {
    float nx = p.x + keep * (p.x - p.oldX), ny = p.y + keep * (p.y - p.oldY);
    p.oldX = p.x;
    p.oldY = p.y;
    p.x = nx;
    p.y = ny;
}
// One relaxation pass over the square's four edges and two diagonals.
void keepRigid(RigidQuad& quad);
// keepRigid, one inertia step of the corners, keepRigid.
void integrate(RigidQuad& quad);
// Ties the part's joints and hit circles to its body.
void attach(PuppetPart& part);
// Enforces links, then the pose (posed) or copies the root body into poseFrame.
void solvePuppet(Puppet& puppet);
// One simulation tick.
void stepPuppet(Puppet& puppet);

// --- motion ----------------------------------------------------------------

// Adds the offset to current positions only: an impulse.
void pushPuppet(Puppet& puppet, Vec2 offset);
// Adds the offset to current and old positions: a move that keeps velocity. The
// picture corners move too, deliberately: they are only re-placed a little per
// frame, and a puppet moved far would otherwise be drawn flying in from where it was.
void shiftPuppet(Puppet& puppet, Vec2 offset);
// Scales every point's velocity per axis.
void dampPuppet(Puppet& puppet, Vec2 factors);
// Mirrors left to right by swapping corners; the next steps carry the rest over.
void flipPuppet(Puppet& puppet);
// Sets scale to s and multiplies every length but the links by s. Once per puppet.
void scalePuppet(Puppet& puppet, float s);
// The pose that holds the figure as it stands: per part, the 16 distances from
// the poseFrame corners to its body corners, divided by scale. For authoring
// tools; poseFrame must then be the reference square (while posed is clear,
// solvePuppet makes it a copy of the root part's body).
std::vector<float> measurePose(const Puppet& puppet);
// Mean current position of the poseFrame corners.
Vec2 puppetCenter(const Puppet& puppet);
// Mean velocity of the poseFrame corners.
Vec2 puppetVelocity(const Puppet& puppet);
// pushPuppet and dampPuppet for one part (body corners, joints, hit circles).
void pushPart(PuppetPart& part, Vec2 offset);
void dampPart(PuppetPart& part, Vec2 factors);

// --- drawing (needs a GL context) ------------------------------------------

// Draws every part in order at depth z with the given opacity.
void drawPuppet(Puppet& puppet, float z, float alpha);
// Pulls the picture corners to their places around the body and draws the part.
void drawPart(PuppetPart& part, float z, float alpha);
// The placement drawPart starts with: four passes pulling each picture corner
// toward its distances from the body corners. No GL.
void placePicture(PuppetPart& part);

// --- checking --------------------------------------------------------------

// Empty when the puppet's tables are consistent (parallel sizes, finite lengths);
// otherwise a description of the first fault found. For tests and fuzzers.
std::string validatePuppet(const Puppet& puppet);
