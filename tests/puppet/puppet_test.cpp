// puppet_test.cpp -- loading, the distance tables, the constraint step, poses and motion of puppets.
#include "fixture.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace {

// The square root of 0.5, half the diagonal of a side-1 body. It is the distance from a part's
// centre at (0,0) to each of its corners at (±0.5, ±0.5), which is where the fixture's hit circle
// sits.
constexpr float kHalfDiag = 0.70710677f;  // from a unit body's centre to a corner
// The square root of 2, the full diagonal of a side-1 square. The quad checks below multiply it by
// the side to get the rest length of each diagonal.
constexpr float kDiag = 1.4142135f;

// The pose that puts each part's body (side 1) centred at the given offset from
// the centre of the reference square as made.
std::vector<float> poseFor(const std::vector<Vec2>& centres) {
    // The reference square is built with side 10, so its corners are at ±5, and a body with side 1
    // has corners at ±0.5. The distances below are measured between these as-constructed corners,
    // so they do not depend on where any loaded puppet happens to stand.
    RigidQuad frame(10.0f), body(1.0f);
    // The layout is 16 floats per part, indexed 16*part + 4*frameCorner + bodyCorner. poseResidual
    // and ref::solve read the pose with the same indexing.
    std::vector<float> pose;
    for (Vec2 c : centres)
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 4; ++k)
                pose.push_back(
                    dist(frame.corners[n].x, frame.corners[n].y, body.corners[k].x + c.x, body.corners[k].y + c.y));
    // Holds 16 values per centre. Two centres give the 32 values that the two-part fixture needs.
    return pose;
}

// Writes a pose file as a bracketed list with a comma after every value, the trailing one
// included. std::to_string keeps six decimals, so the file is only as exact as that: 1.5 becomes
// "1.500000,".
std::string poseText(const std::vector<float>& pose) {
    std::string s = "[";
    for (float v : pose) s += std::to_string(v) + ",";
    return s + "]";
}

// How far the figure is from its pose: the summed error of every pose distance.
float poseResidual(const Puppet& p) {
    // Reads 16 pose values per part, so the pose must hold at least 16 times the part count. Each
    // distance is compared with pose times scale, the same scaling the step applies.
    float sum = 0;
    for (size_t j = 0; j < p.parts.size(); ++j)
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 4; ++k)
                sum += std::fabs(dist(p.poseFrame.corners[n], p.parts[j].body.corners[k]) -
                                 p.scale * p.pose[16 * j + 4 * n + k]);
    return sum;
}

// In Verlet form a point's velocity is its current position minus its previous one. For example, x
// 3 with oldX 2 is moving +1 per step.
float velocityX(const VerletPoint& q) { return q.x - q.oldX; }
float velocityY(const VerletPoint& q) { return q.y - q.oldY; }

TEST(PuppetLoad, FixtureModelFillsEveryTable) {
    RunDir run;
    writeFixturePuppet();
    Puppet p;
    loadModel(p, kModelPath);
    EXPECT_EQ(validatePuppet(p), "");
    // The two parts are a.part and sub\b.part, in the order the model lists them.
    ASSERT_EQ(p.parts.size(), 2u);
    // All three links are kept as read, including the one naming part 7 and the one naming joint
    // -3. The step checks each index before use and skips any link that points at nothing, as
    // ref::solve shows.
    ASSERT_EQ(p.links.size(), 3u);

    const PuppetPart& a = p.parts[0];
    // Texture names are resolved against the directory of the model file.
    EXPECT_EQ(a.texturePath, "data\\puppets\\t\\a.png");
    // A part named through a subdirectory finds its texture there, not beside the model.
    EXPECT_EQ(p.parts[1].texturePath, "data\\puppets\\t\\sub\\b.png");

    // Files are y up: the picture's y 1 and -1 become -1 and 1.
    EXPECT_FLOAT_EQ(a.picture[0].y, -1);
    // Picture vertex 1 was written with y -1, so after negation it is 1. Vertex 2's x, u and v are
    // unaffected by the y flip.
    EXPECT_FLOAT_EQ(a.picture[1].y, 1);
    EXPECT_FLOAT_EQ(a.picture[2].x, 1);
    EXPECT_FLOAT_EQ(a.picture[2].u, 1);
    EXPECT_FLOAT_EQ(a.picture[2].v, 1);

    // Picture corner 0 at (-1,-1): to body corners (-.5,-.5), (-.5,.5), (.5,.5), (.5,-.5).
    const float far = std::sqrt(0.25f + 2.25f);
    // Picture corner (-1,-1) to body corner (-.5,-.5) is sqrt(.25+.25), which is about 0.707. To
    // (.5,.5) it is sqrt(2.25+2.25), which is 1.5 times sqrt 2, about 2.12. The other two corners
    // both come out at sqrt(2.5).
    const float expected[4] = {kHalfDiag, far, kDiag * 1.5f, far};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(a.pictureDistances[0][i], expected[i]) << i;

    // The joint sits on body corner 2 (y -0.5 negated): distance 0 there.
    ASSERT_EQ(a.joints.size(), 1u);
    // The file's y of -0.5 becomes 0.5, which puts the joint on body corner 2 at (0.5,0.5). Its
    // oldY equals its y, so the joint starts at rest.
    EXPECT_FLOAT_EQ(a.joints[0].y, 0.5f);
    EXPECT_FLOAT_EQ(a.joints[0].oldY, 0.5f);
    // From (0.5,0.5) to the corners (-.5,-.5), (-.5,.5), (.5,.5) and (.5,-.5), the distances are
    // sqrt 2, 1, 0 and 1. There are four values per joint.
    const float joint[4] = {kDiag, 1, 0, 1};
    ASSERT_EQ(a.jointDistances.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(a.jointDistances[i], joint[i]) << i;

    // "r" 3 is stored as 6.
    ASSERT_EQ(a.boundPoints.size(), 1u);
    // The file's r is doubled when stored, while kind is kept as read.
    EXPECT_FLOAT_EQ(a.boundRadii[0], 6);
    EXPECT_EQ(a.boundKinds[0], 2);
    // The centre (0,0) is the same 0.707 from each of the four corners.
    for (float d : a.boundDistances) EXPECT_FLOAT_EQ(d, kHalfDiag);

    // b.part has no bound list, so all its hit-circle vectors stay empty.
    EXPECT_EQ(p.parts[1].boundPoints.size(), 0u);
    const JointLink& l = p.links[0];
    EXPECT_EQ(l.partA, 0);
    EXPECT_EQ(l.partB, 1);
    EXPECT_EQ(l.jointA, 0);
    EXPECT_EQ(l.jointB, 0);
    EXPECT_FLOAT_EQ(l.length, 2);
    EXPECT_EQ(p.links[2].jointB, -3);
}

TEST(PuppetLoad, LoadingResetsAPosedMirroredScaledPuppet) {
    RunDir run;
    writeFixturePuppet();
    Puppet p;
    loadModel(p, kModelPath);
    p.flags |= Puppet::posed;
    p.pose.assign(32, 1.0f);
    flipPuppet(p);
    scalePuppet(p, 3);
    p.rootPart = 1;
    loadModel(p, kModelPath);
    // The earlier flipPuppet had cleared facing and the posed bit had been set. Reloading brings
    // the flags back to the constructed pair.
    EXPECT_EQ(p.flags, Puppet::facing | Puppet::linked);
    EXPECT_EQ(p.scale, 1.0f);
    EXPECT_TRUE(p.pose.empty());
    EXPECT_EQ(p.rootPart, 0);
    // The reference square returns to side 10 from the 30 that scalePuppet(3) had given it.
    EXPECT_FLOAT_EQ(p.poseFrame.side, 10);
    // The radius returns to 6 from 18, so the scale is not left baked into any table.
    EXPECT_FLOAT_EQ(p.parts[0].boundRadii[0], 6);
}

TEST(PuppetLoad, ConstructedValues) {
    Puppet p;
    EXPECT_EQ(p.flags, Puppet::facing | Puppet::linked);
    EXPECT_EQ(p.scale, 1.0f);
    // The constructed corner order is (-,-), (-,+), (+,+), (+,-) for side 10. Old positions equal
    // current ones, so the square starts at rest.
    const float at[4][2] = {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.poseFrame.corners[i].x, at[i][0]);
        EXPECT_EQ(p.poseFrame.corners[i].y, at[i][1]);
        EXPECT_EQ(p.poseFrame.corners[i].oldX, at[i][0]);
        EXPECT_EQ(p.poseFrame.corners[i].oldY, at[i][1]);
    }
    PuppetPart part;
    EXPECT_EQ(part.body.side, 1.0f);
    EXPECT_EQ(part.body.corners[2].x, 0.5f);
    // The picture-to-body distance table starts out as zeros until a picture is loaded.
    EXPECT_EQ(part.pictureDistances[3][3], 0.0f);
}

// Whatever the files hold, loading gives consistent tables and stepping a
// posed puppet never reads past a vector (the sanitizers watch this).
TEST(PuppetLoad, BadFilesGiveUsablePuppets) {
    struct Case {
        const char* name;
        const char* model;  // nullptr: no model file at all
        const char* part;   // nullptr: no part file
        const char* pose;
        // The number of parts loadModel must produce for this case.
        size_t parts;
    };
    // Each case's pose may be shorter than 16 per part, longer, or not a list at all. The
    // huge-coordinate case checks that distances built from values near float max still leave
    // tables that validatePuppet accepts.
    const Case cases[] = {
        {"missing model", nullptr, nullptr, "[1,2,3]", 0},
        {"empty model", "", nullptr, "[]", 0},
        {"missing part file", "{parts=[x.part]}", nullptr, "[1,2,3,4,5]", 1},
        {"truncated part", "{parts=[x.part]}", "{ joints = [ {x=1, y=", "", 1},
        {"scalar where arrays belong", "{parts=x.part, joints_link=7}", "{joints=5, bound=q, pic_frame=1}", "9", 0},
        {"objects where numbers belong", "{parts=[x.part]}", "{joints=[{x={a=1},y=[2]}], bound=[{r=[1]}]}", "{a=1}", 1},
        {"links to nothing",
         "{parts=[x.part], joints_link=[{part_num=[0,-1],joint_num=[5,0]},{part_num=[2000000000,0]},{}]}",
         "{joints=[{x=1,y=1}]}", "[]", 1},
        {"parts named by an object and an empty text", "{parts=[{a=1}, \"\"]}", nullptr, "[]", 2},
        {"huge coordinates", "{parts=[x.part,x.part]}",
         "{pic_frame=[{x=3e38,y=-3e38}], joints=[{x=3e38,y=3e38}], bound=[{x=-3e38,r=3e38}]}", "[1e38,1e38]", 2},
        {"short pose", "{parts=[x.part,x.part,x.part]}", "{joints=[{x=1},{y=1}],bound=[{r=1},{r=2}]}",
         "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]", 3},
    };
    // Each case gets a distinct pose file name. Every RunDir is a fresh directory, but the pose
    // cache lives for the whole process and is keyed by path.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunDir run;
        if (c.model) RunDir::write("data\\puppets\\q\\0.model", c.model);
        if (c.part) RunDir::write("data\\puppets\\q\\x.part", c.part);
        // Pose paths are cached for the process, so each case has its own.
        const std::string pose = "data\\puppets\\q\\bad" + std::to_string(index++) + ".pose";
        RunDir::write(pose, c.pose);
        Puppet p;
        loadModel(p, "data\\puppets\\q\\0.model");
        EXPECT_EQ(p.parts.size(), c.parts);
        // The loader's tables must be consistent before anything steps the puppet.
        EXPECT_EQ(validatePuppet(p), "");
        // Posed with a pose shorter than 16 per part: the rest is unconstrained.
        loadPose(p, pose);
        p.flags |= Puppet::posed;
        for (int i = 0; i < 20; ++i) stepPuppet(p);
        p.flags &= ~Puppet::posed;
        // The root index is out of range for every case, so the unposed step must not use it to
        // index parts unchecked.
        p.rootPart = 99;
        stepPuppet(p);
        flipPuppet(p);
        scalePuppet(p, 2);
        // Pictures are rebuilt after flipping and scaling, so the picture tables also go through
        // the final validation.
        for (PuppetPart& part : p.parts) placePicture(part);
        EXPECT_EQ(validatePuppet(p), "");
    }
}

// Token soup from the files' own vocabulary, so that the parser gets far into
// the puppet loader's lookups rather than stopping at the first byte.
std::string soup(std::mt19937& rng, int tokens) {
    // Commas and equals signs appear twice, which doubles their odds. The numbers include nan,
    // inf, values near float limits and 2147483648, one above the largest 32-bit signed int. The
    // names include a subdirectory and a path that climbs out of the puppet directory.
    static const char* vocab[] = {
        "{",           "}",          "[",         "]",      ",",       ",",         "=",           "=",        "parts",
        "joints_link", "part_num",   "joint_num", "length", "texture", "pic_frame", "joints",      "bound",    "x",
        "y",           "u",          "v",         "r",      "kind",    "a.part",    "sub\\a.part", "0",        "1",
        "2",           "-1",         "7",         "0.5",    "-3.25",   "1e30",      "-1e7",        "999999",   "nan",
        "inf",         "2147483648", "\"",        " ",      "\n",      "a.png",     "\\",          "..\\..\\x"};
    // Picks uniformly over every entry; std::size keeps the bound in step with the array.
    std::uniform_int_distribution<size_t> pick(0, std::size(vocab) - 1);
    std::string s;
    // Tokens are joined with no separator, so neighbours can fuse. For example, "0" then "1" reads
    // as "01".
    for (int i = 0; i < tokens; ++i) s += vocab[pick(rng)];
    return s;
}

TEST(PuppetLoad, RandomFilesNeverBreakTheTables) {
    // A fixed seed makes every round reproducible, so a failing round number can be rerun as is.
    std::mt19937 rng(20261212);
    // Each file gets between 0 and 120 tokens.
    std::uniform_int_distribution<int> length(0, 120);
    RunDir run;
    // All 150 rounds share one directory, and each round overwrites the same model and part files.
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // The model opens with a well-formed list of three parts, so the soup after it still meets
        // a model that names real files. The part and pose texts open with their own bracket.
        std::string model = "{parts=[a.part,sub\\a.part,a.part],", part = "{", pose = "[";
        model += soup(rng, length(rng));
        part += soup(rng, length(rng));
        pose += soup(rng, length(rng));
        RunDir::write("data\\puppets\\r\\0.model", model);
        // a.part is pure soup with no opening brace, while sub\a.part starts with "{".
        RunDir::write("data\\puppets\\r\\a.part", soup(rng, length(rng)));
        RunDir::write("data\\puppets\\r\\sub\\a.part", part);
        // A new pose name each round, because a reused path would return its first cached reading.
        const std::string posePath = "data\\puppets\\r\\" + std::to_string(round) + ".pose";
        RunDir::write(posePath, pose);
        Puppet p;
        loadModel(p, "data\\puppets\\r\\0.model");
        // ASSERT ends the test at the first round with inconsistent tables rather than stepping a
        // broken puppet.
        ASSERT_EQ(validatePuppet(p), "");
        loadPose(p, posePath);
        p.flags |= Puppet::posed;
        for (int i = 0; i < 10; ++i) stepPuppet(p);
        flipPuppet(p);
        scalePuppet(p, 1.5f);
        for (int i = 0; i < 10; ++i) stepPuppet(p);
        for (PuppetPart& part : p.parts) placePicture(part);
        ASSERT_EQ(validatePuppet(p), "");
    }
}

// A model naming a part file thousands of times must not make thousands of parts.
TEST(PuppetLoad, PartCountIsBounded) {
    RunDir run;
    std::string model = "{parts=[";
    // Names the same part 5000 times; the loader keeps only 1024 of them.
    for (int i = 0; i < 5000; ++i) model += "x.part,";
    RunDir::write("data\\puppets\\m\\0.model", model + "]}");
    RunDir::write("data\\puppets\\m\\x.part", "{joints=[{x=1,y=1}]}");
    Puppet p;
    loadModel(p, "data\\puppets\\m\\0.model");
    EXPECT_EQ(p.parts.size(), 1024u);
    // The last part kept is still fully loaded, with its joint, so the cap cuts the list short
    // rather than leaving empty parts.
    EXPECT_EQ(p.parts.back().joints.size(), 1u);
    EXPECT_EQ(validatePuppet(p), "");
}

// validatePuppet judges the loader's and the fuzzer's puppets: each kind of broken
// table, made from the good fixture by one change, must be named.
TEST(PuppetCheck, EveryBrokenTableIsReported) {
    RunDir run;
    writeFixturePuppet();
    Puppet good;
    loadModel(good, kModelPath);
    // The fixture loads without a pose. Giving it the 32 values of two placed parts lets the pose
    // case overwrite index 31 and be checked.
    good.pose = poseFor({{-1, 0}, {1, 0}});
    ASSERT_EQ(validatePuppet(good), "");
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* fault;  // what validatePuppet must say
        // Captureless lambdas convert to this plain function pointer.
        void (*breakIt)(Puppet&, float bad);
        float bad;
    } cases[] = {
        {"scale is not finite", [](Puppet& p, float v) { p.scale = v; }, nan},
        {"poseFrame side is not finite", [](Puppet& p, float v) { p.poseFrame.side = v; }, inf},
        {"pose holds a value that is not finite", [](Puppet& p, float v) { p.pose[31] = v; }, -inf},
        {"poseFrame corner is not finite", [](Puppet& p, float v) { p.poseFrame.corners[3].oldY = v; }, nan},
        {"link 2 length is not finite", [](Puppet& p, float v) { p.links[2].length = v; }, inf},
        {"part 0: hit-circle vectors differ in length", [](Puppet& p, float) { p.parts[0].boundRadii.push_back(1); },
         0},
        {"part 0: hit-circle vectors differ in length", [](Puppet& p, float) { p.parts[0].boundKinds.clear(); }, 0},
        {"part 1: jointDistances is not 4 per joint", [](Puppet& p, float) { p.parts[1].jointDistances.pop_back(); },
         0},
        {"part 0: boundDistances is not 4 per hit circle",
         [](Puppet& p, float) { p.parts[0].boundDistances.push_back(1); }, 0},
        {"part 1: body side is not finite", [](Puppet& p, float v) { p.parts[1].body.side = v; }, nan},
        {"part 1: picture distance is not finite", [](Puppet& p, float v) { p.parts[1].pictureDistances[3][2] = v; },
         inf},
        {"part 0: joint distance is not finite", [](Puppet& p, float v) { p.parts[0].jointDistances[3] = v; }, nan},
        {"part 0: hit-circle distance is not finite", [](Puppet& p, float v) { p.parts[0].boundDistances[0] = v; },
         inf},
        {"part 0: hit-circle radius is not finite", [](Puppet& p, float v) { p.parts[0].boundRadii[0] = v; }, nan},
        {"part 1: body corner is not finite", [](Puppet& p, float v) { p.parts[1].body.corners[2].oldX = v; }, inf},
        {"part 1: joint is not finite", [](Puppet& p, float v) { p.parts[1].joints[0].y = v; }, nan},
        {"part 0: hit-circle centre is not finite", [](Puppet& p, float v) { p.parts[0].boundPoints[0].x = v; }, inf},
        {"part 1: picture corner is not finite", [](Puppet& p, float v) { p.parts[1].picture[1].y = v; }, -inf},
    };
    for (const auto& c : cases) {
        // Each case breaks its own copy of the good puppet, so exactly one fault is present and
        // the message must match word for word.
        Puppet broken = good;
        c.breakIt(broken, c.bad);
        EXPECT_EQ(validatePuppet(broken), c.fault);
    }
}

TEST(PuppetSim, StickSeparatesCoincidentPointsAlongX) {
    // Both points are at (3,4) with no velocity, so there is no direction to push along.
    VerletPoint a{3, 4, 3, 4}, b{3, 4, 3, 4};
    stick(a, b, 1.0f, 0.5f, 0.5f);
    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(b.x));
    EXPECT_EQ(a.y, 4);
    EXPECT_EQ(b.y, 4);
    EXPECT_GT(b.x, a.x);  // B was nudged to +x, then pushed further along the same line
    // After the nudge, a single stick brings the pair to the rest length of 1 to within 0.01.
    EXPECT_NEAR(b.x - a.x, 1.0f, 0.01f);

    // So close that the squared distance underflows to 0: still no division by zero.
    VerletPoint c{0, 0, 0, 0}, d{1e-30f, 0, 1e-30f, 0};
    stick(c, d, 1.0f, 0.5f, 0.5f);
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(d.x));
}

// The third argument is the share of the error moved by B, the fourth the share moved by A. Each
// point moves its share times the error along the line between them.
TEST(PuppetSim, StickWeights) {
    struct Case {
        float wB, wA;
        float ax, bx;  // expected positions after one stick
    };
    // A at 0, B at 4, rest 2: the error of 2 is shared by the weights.
    const Case cases[] = {{0.5f, 0.5f, 1, 3}, {0, 1, 2, 4}, {1, 0, 0, 2}, {0.25f, 0.15f, 0.3f, 3.5f}};
    for (const Case& c : cases) {
        VerletPoint a{0, 0, 0, 0}, b{4, 0, 4, 0};
        stick(a, b, 2, c.wB, c.wA);
        EXPECT_FLOAT_EQ(a.x, c.ax) << c.wB << " " << c.wA;
        EXPECT_FLOAT_EQ(b.x, c.bx) << c.wB << " " << c.wA;
        // Only current positions move, so a stick changes the points' implied velocity as well as
        // their place.
        EXPECT_EQ(a.oldX, 0);  // current positions only
        EXPECT_EQ(b.oldX, 4);
    }
}

TEST(PuppetSim, StretchedQuadRelaxesTowardItsSide) {
    // The corners are doubled to ±1, so each edge is 2 against a rest side of 1. Old positions are
    // set the same so the quad starts at rest.
    RigidQuad q(1.0f);
    for (VerletPoint& c : q.corners) {
        c.x *= 2;
        c.y *= 2;
        c.oldX = c.x;
        c.oldY = c.y;
    }
    // The error covers four edges plus both diagonals. Before relaxing it is 4×1 + 2×(2√2 − √2),
    // about 6.83.
    auto edgeError = [&] {
        float e = 0;
        for (int i = 0; i < 4; ++i) e += std::fabs(dist(q.corners[i], q.corners[(i + 1) % 4]) - q.side);
        e += std::fabs(dist(q.corners[0], q.corners[2]) - q.side * kDiag);
        e += std::fabs(dist(q.corners[1], q.corners[3]) - q.side * kDiag);
        return e;
    };
    float before = edgeError();
    integrate(q);
    float once = edgeError();
    for (int i = 0; i < 30; ++i) integrate(q);
    float later = edgeError();
    // A single integrate must remove over half the error, and 31 in all must bring it under 0.05.
    EXPECT_LT(once, before * 0.5f);
    EXPECT_LT(later, 0.05f);
    for (const VerletPoint& c : q.corners) EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
}

TEST(PuppetSim, UnposedFrameFollowsTheRootPartExactly) {
    RunDir run;
    writeFixturePuppet();
    Puppet p;
    loadModel(p, kModelPath);
    p.rootPart = 1;
    // Moves everything, so the frame and part 1 are no longer in their constructed places.
    shiftPuppet(p, {7, -2});
    // Gives part 1 a velocity of its own, so the copy must carry old positions as well as current
    // ones.
    pushPart(p.parts[1], {0.3f, 0.1f});
    solvePuppet(p);
    for (int i = 0; i < 4; ++i) {
        const VerletPoint &f = p.poseFrame.corners[i], &b = p.parts[1].body.corners[i];
        // Exact equality is expected because the unposed solve copies the root body's corners
        // rather than pulling the frame toward them.
        EXPECT_EQ(f.x, b.x);
        EXPECT_EQ(f.y, b.y);
        EXPECT_EQ(f.oldX, b.oldX);
        EXPECT_EQ(f.oldY, b.oldY);
    }

    // With no part to follow, the frame stays where it is.
    Puppet empty;
    // With no parts there is no root body, and solvePuppet leaves the frame where the shift put
    // it.
    shiftPuppet(empty, {1, 1});
    RigidQuad before = empty.poseFrame;
    solvePuppet(empty);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(empty.poseFrame.corners[i].x, before.corners[i].x);
}

TEST(PuppetSim, LinkHoldsItsLengthAndBadLinksAreSkipped) {
    RunDir run;
    writeFixturePuppet();
    Puppet p;
    loadModel(p, kModelPath);
    VerletPoint& ja = p.parts[0].joints[0];
    VerletPoint& jb = p.parts[1].joints[0];
    // As loaded, a's joint is at (0.5,0.5) and b's is at (0,0), about 0.707 apart.
    ASSERT_NE(dist(ja, jb), 2.0f);
    solvePuppet(p);
    // One solve is enough. The link's stick moves both joints half the error each, which fully
    // corrects it, and the two bad links are skipped, so nothing disturbs the result.
    EXPECT_NEAR(dist(ja, jb), 2.0f, 1e-5f);

    // Unlinked, the joints fall apart under the step.
    Puppet loose;
    loadModel(loose, kModelPath);
    // With linked cleared, solve applies no link sticks, so nothing moves b's joint.
    loose.flags &= ~Puppet::linked;
    VerletPoint before = loose.parts[1].joints[0];
    solvePuppet(loose);
    EXPECT_EQ(loose.parts[1].joints[0].x, before.x);
}

TEST(PuppetSim, AttachPullsPointsBackToTheBody) {
    RunDir run;
    writeFixturePuppet();
    Puppet p;
    loadModel(p, kModelPath);
    PuppetPart& a = p.parts[0];
    // The joint moves +1 in x and the hit-circle centre −1 in y. Both are now off their recorded
    // distances to the body.
    a.joints[0].x += 1;
    a.boundPoints[0].y -= 1;
    // Each attach moves the corners as well as the points, so the checks are made against the body
    // as it ends up. Ten calls bring both back within 0.05.
    for (int i = 0; i < 10; ++i) attach(a);
    EXPECT_NEAR(dist(a.joints[0], a.body.corners[2]), 0, 0.05f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(dist(a.boundPoints[0], a.body.corners[i]), kHalfDiag, 0.05f);
}

TEST(PuppetSim, PosedPuppetConvergesTowardItsPose) {
    RunDir run;
    writeFixturePuppet();
    // The pose puts part a's body centre 3 above the reference square's centre and part b's 2 to
    // the right and 3 below, in the y-down frame the loader uses.
    RunDir::write("data\\puppets\\t\\stand.pose", poseText(poseFor({{0, -3}, {2, 3}})));
    Puppet p;
    loadModel(p, kModelPath);
    p.flags |= Puppet::posed;
    p.flags &= ~Puppet::linked;  // the link would fight this made-up pose
    loadPose(p, "data\\puppets\\t\\stand.pose");
    // Two parts at 16 distances each.
    ASSERT_EQ(p.pose.size(), 32u);

    // Without damping the figure keeps rocking a little about its pose, so
    // compare the worst residual of successive windows of steps.
    const float start = poseResidual(p);
    // The windows are steps 0–20, 20–40 and 40–200. The worst residual of each later window must
    // fall below that of the one before.
    const int windows[] = {20, 40, 200};
    std::vector<float> worst;
    int step = 0;
    for (int end : windows) {
        float w = 0;
        for (; step < end; ++step) {
            stepPuppet(p);
            w = std::max(w, poseResidual(p));
        }
        worst.push_back(w);
    }
    EXPECT_LT(worst[0], start);
    for (size_t i = 1; i < worst.size(); ++i) EXPECT_LT(worst[i], worst[i - 1]) << i;
    // By the last window the residual must be under 1% of the starting one.
    EXPECT_LT(worst.back(), start * 0.01f);
    EXPECT_EQ(validatePuppet(p), "");

    // Scaled, the same pose is held at twice the distances.
    Puppet big;
    loadModel(big, kModelPath);
    big.flags = (big.flags | Puppet::posed) & ~Puppet::linked;
    loadPose(big, "data\\puppets\\t\\stand.pose");
    // Doubles the frame and body sides; the pose distances stay as read and are multiplied by
    // scale when used.
    scalePuppet(big, 2);
    const float bigStart = poseResidual(big);
    for (int i = 0; i < 300; ++i) stepPuppet(big);
    // Starting from the unscaled shape, the figure must grow to the doubled pose within 300 steps.
    EXPECT_LT(poseResidual(big), bigStart * 0.05f);
}

// What an authoring tool does: place the parts, measure, and the figure then holds still.
TEST(PuppetSim, MeasuredPoseHoldsTheFigureWhereItStands) {
    RunDir run;
    writeFixturePuppet();
    Puppet p;
    loadModel(p, kModelPath);
    // Links are off, so only the pose holds the parts.
    p.flags &= ~Puppet::linked;
    shiftPuppet(p, {4, 4});
    // Moving old and current positions together places part 1 2.5 to the right without giving it
    // velocity.
    for (VerletPoint& c : p.parts[1].body.corners) {
        c.x += 2.5f;
        c.oldX += 2.5f;
    }
    // Records the current distances from each frame corner to each body corner, in the 16-per-part
    // layout.
    p.pose = measurePose(p);
    ASSERT_EQ(p.pose.size(), 32u);
    // Just measured, so the residual is near zero.
    EXPECT_NEAR(poseResidual(p), 0, 1e-4f);
    p.flags |= Puppet::posed;
    for (int i = 0; i < 100; ++i) stepPuppet(p);
    // Stepping with the righting impulse and the pose must keep the figure within 0.05 of where it
    // stood.
    EXPECT_LT(poseResidual(p), 0.05f);
}

// The step written out from the one primitive, stick, with the weights and the
// order the figure is tuned for; stepPuppet must do exactly this.
namespace ref {

// Runs four edges and then the two diagonals, each splitting its error evenly. Every stick sees
// the positions left by the one before, so changing this order changes the result that stepPuppet
// is compared against.
void rigid(RigidQuad& q) {
    auto& c = q.corners;
    // For the side-10 reference square the diagonal rest length is about 14.14.
    const float s = q.side, diag = q.side * 1.4142135f;
    stick(c[0], c[1], s, 0.5f, 0.5f);
    stick(c[3], c[2], s, 0.5f, 0.5f);
    stick(c[3], c[0], s, 0.5f, 0.5f);
    stick(c[1], c[2], s, 0.5f, 0.5f);
    stick(c[0], c[2], diag, 0.5f, 0.5f);
    stick(c[3], c[1], diag, 0.5f, 0.5f);
}

// A Verlet step that carries the point on by its velocity. For example, x 3 with oldX 2 becomes x
// 4 with oldX 3.
void coast(VerletPoint& q) {
    VerletPoint was = q;
    q.x += was.x - was.oldX;
    q.y += was.y - was.oldY;
    q.oldX = was.x;
    q.oldY = was.y;
}

// Makes the quad rigid, carries its corners, then makes it rigid again, so the quad leaves the
// step in shape.
void integrateQuad(RigidQuad& q) {
    rigid(q);
    for (VerletPoint& c : q.corners) coast(c);
    rigid(q);
}

void tieTo(std::vector<VerletPoint>& points, const std::vector<float>& distances, RigidQuad& body) {
    // Returning here keeps an empty list from dividing by a size of zero.
    if (points.empty()) return;
    // This w is the body corner's share and 1 − w is the point's. One joint splits the error
    // 0.5/0.5, while two points give each corner 0.25 and each point 0.75, so the corners' total
    // pull stays about half.
    const float w = 0.5f / static_cast<float>(points.size());
    for (size_t j = 0; j < points.size(); ++j)
        for (int i = 0; i < 4; ++i) stick(points[j], body.corners[i], distances[4 * j + i], w, 1 - w);
}

void attachPart(PuppetPart& part) {
    tieTo(part.joints, part.jointDistances, part.body);
    // Joints are tied first and hit-circle points second, each against the body as the previous
    // ties left it.
    tieTo(part.boundPoints, part.boundDistances, part.body);
}

void solve(Puppet& p) {
    if (p.flags & Puppet::linked)
        for (const JointLink& l : p.links) {
            // Each index is range-checked, negatives included, so the fixture's links to part 7
            // and joint -3 do nothing.
            bool exists = l.partA >= 0 && l.partA < static_cast<int>(p.parts.size()) && l.partB >= 0 &&
                          l.partB < static_cast<int>(p.parts.size()) && l.jointA >= 0 &&
                          l.jointA < static_cast<int>(p.parts[l.partA].joints.size()) && l.jointB >= 0 &&
                          l.jointB < static_cast<int>(p.parts[l.partB].joints.size());
            if (exists)
                stick(p.parts[l.partB].joints[l.jointB], p.parts[l.partA].joints[l.jointA], l.length, 0.5f, 0.5f);
        }
    if (!(p.flags & Puppet::posed)) {
        // Unposed, the frame takes the root body's corners wholesale, current and old positions
        // alike, and no pose constraint runs.
        p.poseFrame.corners = p.parts[p.rootPart].body.corners;
        return;
    }
    // Posed, the frame is made rigid first, and then every body corner is tied to every frame
    // corner at the scaled pose distance.
    rigid(p.poseFrame);
    // This is the frame corner's share of each pose error, and each body corner moves 0.15 of it.
    // With two parts the frame moves 0.05, which is 16 ties per part split across all parts.
    const float w = 0.1f / static_cast<float>(p.parts.size());
    for (size_t j = 0; j < p.parts.size(); ++j)
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 4; ++k)
                stick(p.parts[j].body.corners[k], p.poseFrame.corners[n], p.scale * p.pose[16 * j + 4 * n + k], w,
                      0.15f);
}

// The order is: solve, carry the frame, tie and carry each part, apply the righting impulse, then
// solve again.
void step(Puppet& p) {
    solve(p);
    integrateQuad(p.poseFrame);
    for (PuppetPart& part : p.parts) {
        // Tying before and after the part's move keeps its points on the body at both ends.
        attachPart(part);
        integrateQuad(part.body);
        for (VerletPoint& q : part.joints) coast(q);
        for (VerletPoint& q : part.boundPoints) coast(q);
        attachPart(part);
    }
    // Only current positions change, so this becomes velocity on the next coast. The pair at y −5
    // moves further negative and the pair at +5 further positive.
    auto& c = p.poseFrame.corners;
    c[0].y -= 0.1f;
    c[3].y -= 0.1f;
    c[1].y += 0.1f;
    c[2].y += 0.1f;
    // A second solve makes the step end with the links and pose applied to the moved points.
    solve(p);
}

}  // namespace ref

TEST(PuppetSim, StepIsItsConstraintsInOrderWithTheirWeights) {
    RunDir run;
    writeFixturePuppet();
    struct Row {
        bool posed, linked;
        int rootPart;
    };
    // The rows cover all four flag combinations, and one unposed row follows part 1 instead of
    // part 0.
    const Row rows[] = {{true, true, 0}, {true, false, 0}, {false, true, 1}, {false, false, 0}};
    for (const Row& r : rows) {
        Puppet p;
        loadModel(p, kModelPath);
        // A scale other than 1 checks that the pose distances are multiplied by scale inside the
        // step.
        scalePuppet(p, 1.5f);
        // Keeps facing as loaded and sets posed and linked from the row.
        p.flags = (p.flags & Puppet::facing) | (r.posed ? Puppet::posed : 0) | (r.linked ? Puppet::linked : 0);
        p.rootPart = r.rootPart;
        // Every point somewhere else and moving, and a pose that is not where it stands.
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> off(-0.5f, 0.5f);
        auto scramble = [&](VerletPoint& q) {
            q.x += off(gen);
            q.y += off(gen);
            q.oldX += off(gen);
            q.oldY += off(gen);
        };
        for (VerletPoint& q : p.poseFrame.corners) scramble(q);
        for (PuppetPart& part : p.parts) {
            for (VerletPoint& q : part.body.corners) scramble(q);
            for (VerletPoint& q : part.joints) scramble(q);
            for (VerletPoint& q : part.boundPoints) scramble(q);
        }
        // The pose is for different centres than the puppet stands at and is then jittered, so the
        // pose ties do real work.
        p.pose = poseFor({{-2, 1}, {2.5f, -1}});
        for (float& d : p.pose) d += off(gen);

        // Copied after scrambling, so both step from the same state.
        Puppet want = p;
        for (int i = 0; i < 3; ++i) {
            stepPuppet(p);
            ref::step(want);
        }
        auto same = [&](const VerletPoint& got, const VerletPoint& exp, const std::string& what) {
            const std::string label = what + (r.posed ? " posed" : " limp") + (r.linked ? " linked" : "");
            // Within 1e-5, so small float rounding differences are allowed.
            EXPECT_NEAR(got.x, exp.x, 1e-5f) << label;
            EXPECT_NEAR(got.y, exp.y, 1e-5f) << label;
            EXPECT_NEAR(got.oldX, exp.oldX, 1e-5f) << label;
            EXPECT_NEAR(got.oldY, exp.oldY, 1e-5f) << label;
        };
        for (int i = 0; i < 4; ++i) same(p.poseFrame.corners[i], want.poseFrame.corners[i], "frame corner");
        for (size_t j = 0; j < p.parts.size(); ++j) {
            for (int i = 0; i < 4; ++i) same(p.parts[j].body.corners[i], want.parts[j].body.corners[i], "body corner");
            for (size_t i = 0; i < p.parts[j].joints.size(); ++i)
                same(p.parts[j].joints[i], want.parts[j].joints[i], "joint");
            for (size_t i = 0; i < p.parts[j].boundPoints.size(); ++i)
                same(p.parts[j].boundPoints[i], want.parts[j].boundPoints[i], "hit circle");
        }
    }
}

// Without parts nothing else moves the reference square, so the righting impulse shows
// as its corners' velocities: the upper pair up, the lower pair down.
TEST(PuppetSim, RightingLiftsTheUpperCornersAndLowersTheLowerOnes) {
    Puppet p;
    // A default puppet has no parts, so only the frame's own rigid passes and the impulse act on
    // it.
    stepPuppet(p);
    // Corners 0 and 3 start at y −5 and move −0.1 per step; corners 1 and 2 start at +5 and move
    // +0.1.
    const float vy[4] = {-0.1f, 0.1f, 0.1f, -0.1f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(velocityX(p.poseFrame.corners[i]), 0, 1e-5f) << i;
        EXPECT_NEAR(velocityY(p.poseFrame.corners[i]), vy[i], 1e-5f) << i;
    }
}

TEST(PuppetSim, FlipTwiceRestoresCornersAndFacing) {
    RunDir run;
    writeFixturePuppet();
    Puppet p;
    loadModel(p, kModelPath);
    shiftPuppet(p, {3, 1});
    // Gives part 1 a velocity, so the flip is checked on moving points too.
    pushPart(p.parts[1], {0.5f, 0});
    const Puppet before = p;

    flipPuppet(p);
    EXPECT_FALSE(p.flags & Puppet::facing);
    // Flipping swaps whole corners 0↔3 and 1↔2, old positions included. This relabels the left and
    // right pairs of each square.
    EXPECT_EQ(p.poseFrame.corners[0].x, before.poseFrame.corners[3].x);
    EXPECT_EQ(p.poseFrame.corners[1].oldY, before.poseFrame.corners[2].oldY);
    EXPECT_EQ(p.parts[1].body.corners[3].x, before.parts[1].body.corners[0].x);
    EXPECT_EQ(p.parts[1].body.corners[2].x, before.parts[1].body.corners[1].x);
    EXPECT_EQ(p.parts[0].joints[0].x, before.parts[0].joints[0].x);  // nothing else is touched

    flipPuppet(p);
    // A second swap puts every corner back, and facing is set again.
    EXPECT_EQ(p.flags, before.flags);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.poseFrame.corners[i].x, before.poseFrame.corners[i].x);
        for (size_t j = 0; j < p.parts.size(); ++j) {
            EXPECT_EQ(p.parts[j].body.corners[i].x, before.parts[j].body.corners[i].x);
            EXPECT_EQ(p.parts[j].body.corners[i].y, before.parts[j].body.corners[i].y);
        }
    }
}

// Unposed, nothing holds a flipped figure's orientation; the pose carries the mirroring.
TEST(PuppetSim, FlippedPosedPuppetSettlesMirrored) {
    RunDir run;
    writeFixturePuppet();
    RunDir::write("data\\puppets\\t\\side.pose", poseText(poseFor({{0, -3}, {2, 3}})));
    Puppet p;
    loadModel(p, kModelPath);
    // Posed and unlinked, so the pose alone sets where part 1 sits.
    p.flags = (p.flags | Puppet::posed) & ~Puppet::linked;
    loadPose(p, "data\\puppets\\t\\side.pose");
    auto offset = [&](int part) {  // body centre relative to the puppet's centre
        Vec2 c{};
        for (const VerletPoint& q : p.parts[part].body.corners) c += Vec2{q.x, q.y} * 0.25f;
        // Each body's centre is the mean of its four corners.
        return c - puppetCenter(p);
    };
    for (int i = 0; i < 200; ++i) stepPuppet(p);
    // After 200 steps part b sits about 2 to the right of the centre, as the pose asks.
    EXPECT_NEAR(offset(1).x, 2, 0.3f);
    // The joint of part 0 sits on its body's lower right corner.
    EXPECT_NEAR(p.parts[0].joints[0].x - puppetCenter(p).x - offset(0).x, 0.5f, 0.2f);

    // Pose distances are mirror-symmetric, so with the corner labels swapped the same pose now
    // holds part b on the left. The joint is untouched by the flip, but it is tied to body corner
    // 2, which is now a left corner, so attach pulls it to x −0.5.
    flipPuppet(p);
    for (int i = 0; i < 200; ++i) stepPuppet(p);
    EXPECT_NEAR(offset(1).x, -2, 0.3f);
    EXPECT_NEAR(offset(1).y, 3, 0.3f);
    EXPECT_NEAR(p.parts[0].joints[0].x - puppetCenter(p).x - offset(0).x, -0.5f, 0.2f);
    EXPECT_EQ(validatePuppet(p), "");
}

TEST(PuppetSim, ScaleMultipliesLengthsButNotLinks) {
    RunDir run;
    writeFixturePuppet();
    Puppet p;
    loadModel(p, kModelPath);
    const Puppet before = p;
    scalePuppet(p, 2);
    EXPECT_EQ(p.scale, 2.0f);
    // The reference square's side goes from 10 to 20.
    EXPECT_FLOAT_EQ(p.poseFrame.side, 20);
    EXPECT_FLOAT_EQ(p.parts[0].boundRadii[0], 12);  // at once, not over the next steps
    // The body's rest side is 2, while its corners only reach that size over the following steps.
    EXPECT_FLOAT_EQ(p.parts[0].body.side, 2);
    EXPECT_FLOAT_EQ(p.parts[0].pictureDistances[2][1], 2 * before.parts[0].pictureDistances[2][1]);
    EXPECT_FLOAT_EQ(p.parts[0].jointDistances[0], 2 * before.parts[0].jointDistances[0]);
    EXPECT_FLOAT_EQ(p.parts[0].boundDistances[3], 2 * before.parts[0].boundDistances[3]);
    // Link lengths stay as loaded.
    EXPECT_EQ(p.links[0].length, before.links[0].length);

    // Set, not multiplied.
    scalePuppet(p, 2);
    // A second call with 2 leaves the scale at 2 rather than 4.
    EXPECT_EQ(p.scale, 2.0f);

    // The body grows to its new side over the steps.
    Puppet q = before;
    scalePuppet(q, 2);
    for (int i = 0; i < 50; ++i) stepPuppet(q);
    // After 50 steps edge 0–1 of part a's body measures 2.
    EXPECT_NEAR(dist(q.parts[0].body.corners[0], q.parts[0].body.corners[1]), 2, 0.05f);
}

TEST(PuppetSim, PushShiftAndDamp) {
    RunDir run;
    writeFixturePuppet();
    struct Case {
        const char* name;
        void (*apply)(Puppet&);
        // Damping multiplies the velocity per axis, for example (2,3) × (0.5,1) = (1,3). The
        // current positions are kept, so the centre has still moved (2,3).
        Vec2 velocity;  // of the frame and of every part point afterwards
        Vec2 moved;     // of the centre
        float picture;  // how far the pictures moved along x (only a shift carries them)
    };
    const Case cases[] = {
        {"push",
         [](Puppet& p) {
             // Pushing moves current positions and leaves old ones, so the centre moves 1 and the
             // velocity is 1.
             pushPuppet(p, {1, 0});
         },
         {1, 0},
         {1, 0},
         0},
        {"shift",
         [](Puppet& p) {
             // Shifting moves current and old positions together, so there is no velocity, and it
             // also carries the pictures.
             shiftPuppet(p, {1, 0});
         },
         {0, 0},
         {1, 0},
         1},
        {"damp",
         [](Puppet& p) {
             pushPuppet(p, {2, 3});
             dampPuppet(p, {0.5f, 1});
         },
         {1, 3},
         {2, 3},
         0},
        {"damp to rest",
         [](Puppet& p) {
             pushPuppet(p, {2, 3});
             // Factors of 0 bring old positions up to current ones, which puts the puppet at rest
             // where the push left it.
             dampPuppet(p, {0, 0});
         },
         {0, 0},
         {2, 3},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Puppet p;
        loadModel(p, kModelPath);
        Vec2 centre = puppetCenter(p);
        c.apply(p);
        Vec2 v = puppetVelocity(p);
        EXPECT_FLOAT_EQ(v.x, c.velocity.x);
        EXPECT_FLOAT_EQ(v.y, c.velocity.y);
        EXPECT_FLOAT_EQ(puppetCenter(p).x - centre.x, c.moved.x);
        EXPECT_FLOAT_EQ(puppetCenter(p).y - centre.y, c.moved.y);
        // A freshly loaded copy gives each picture's unmoved x to compare against.
        Puppet fresh;
        loadModel(fresh, kModelPath);
        for (size_t j = 0; j < p.parts.size(); ++j) {
            const PuppetPart& part = p.parts[j];
            EXPECT_FLOAT_EQ(part.picture[2].x - fresh.parts[j].picture[2].x, c.picture);
            // Every joint gets the y velocity and every hit-circle point the x velocity, as well
            // as the frame.
            for (const VerletPoint& q : part.joints) EXPECT_FLOAT_EQ(velocityY(q), c.velocity.y);
            for (const VerletPoint& q : part.boundPoints) EXPECT_FLOAT_EQ(velocityX(q), c.velocity.x);
        }
    }
}

TEST(PuppetSim, PartPushAndDampLeaveTheRestAlone) {
    RunDir run;
    writeFixturePuppet();
    Puppet p;
    loadModel(p, kModelPath);
    // Pushing part a alone moves its body corners, joints and hit-circle points; part b and the
    // puppet's velocity stay at 0.
    pushPart(p.parts[0], {0, -2});
    EXPECT_FLOAT_EQ(velocityY(p.parts[0].body.corners[1]), -2);
    EXPECT_FLOAT_EQ(velocityY(p.parts[0].joints[0]), -2);
    EXPECT_FLOAT_EQ(velocityY(p.parts[0].boundPoints[0]), -2);
    EXPECT_FLOAT_EQ(velocityY(p.parts[1].body.corners[1]), 0);
    EXPECT_FLOAT_EQ(puppetVelocity(p).y, 0);
    // The y velocity is multiplied by 0.25, so −2 becomes −0.5; the x factor of 1 keeps x
    // unchanged.
    dampPart(p.parts[0], {1, 0.25f});
    EXPECT_FLOAT_EQ(velocityY(p.parts[0].body.corners[1]), -0.5f);
    EXPECT_FLOAT_EQ(velocityY(p.parts[0].joints[0]), -0.5f);
}

TEST(PuppetPose, CacheKeepsTheFirstReadingOfAPath) {
    RunDir run;
    RunDir::write("data\\puppets\\t\\walk.pose", "[1, 2, 3]");
    Puppet p;
    loadPose(p, "data\\puppets\\t\\walk.pose");
    EXPECT_EQ(p.pose, (std::vector<float>{1, 2, 3}));

    // Rewriting the file does not change what the cache returns for this exact path string.
    RunDir::write("data\\puppets\\t\\walk.pose", "[9, 9, 9, 9]");
    Puppet q;
    loadPose(q, "data\\puppets\\t\\walk.pose");
    EXPECT_EQ(q.pose, (std::vector<float>{1, 2, 3}));
    // The same file under another spelling is another entry.
    loadPose(q, "data/puppets/t/walk.pose");
    EXPECT_EQ(q.pose, (std::vector<float>{9, 9, 9, 9}));

    // A path that cannot be opened caches an empty pose.
    loadPose(q, "data\\puppets\\t\\none.pose");
    EXPECT_TRUE(q.pose.empty());
    RunDir::write("data\\puppets\\t\\none.pose", "[5]");
    // The empty result was cached on the first try, so the file written since is never read under
    // this path.
    loadPose(q, "data\\puppets\\t\\none.pose");
    EXPECT_TRUE(q.pose.empty());
}

TEST(PuppetPose, ElementsThatAreNotNumbersKeepThePreviousPose) {
    RunDir run;
    RunDir::write("a.pose", "[1, 2, 3, 4]");
    // The values x and {a=1} fall at indices 1 and 2, so those entries keep 2 and 3 from a.pose.
    // The pose then takes b.pose's length of 5.
    RunDir::write("b.pose", "[5, x, {a=1}, 8, 9]");
    RunDir::write("c.pose", "[7]");
    Puppet p;
    loadPose(p, "a.pose");
    loadPose(p, "b.pose");
    EXPECT_EQ(p.pose, (std::vector<float>{5, 2, 3, 8, 9}));
    // A shorter list shrinks the pose to its own length.
    loadPose(p, "c.pose");
    EXPECT_EQ(p.pose, (std::vector<float>{7}));
    // The cache holds the pose as first made, old values included.
    Puppet q;
    // q starts with an empty pose, yet the 2 and 3 appear anyway because they come from the cached
    // entry.
    loadPose(q, "b.pose");
    EXPECT_EQ(q.pose, (std::vector<float>{5, 2, 3, 8, 9}));
}

}  // namespace
