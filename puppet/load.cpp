// load.cpp -- reading puppet model, part and pose files, the pose cache, and the table checker.
#include "puppet/puppet.h"

#include "datatree/datatree.h"
#include "shell/log.h"

#include <cmath>
#include <map>

namespace {

// Far beyond any figure; a model naming a million parts would otherwise make
// hundreds of megabytes of empty parts.
constexpr uint32_t kMaxParts = 1024;

// Game file names separate directories with backslashes only.
std::string directoryOf(const std::string& path) {
    // The kept trailing backslash lets file names be appended directly, so
    // "data\puppets\x\0.model" gives "data\puppets\x\"; a path with no backslash gives an empty
    // directory, so names resolve as given.
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Far beyond any stage. Larger numbers would overflow the squared distances
// to infinity and turn the whole figure into NaNs, so they read as unreadable.
constexpr float kMaxMagnitude = 1e6f;

// readValue for lengths and coordinates: out of range leaves dest as it was.
void readLength(DataValue* const& slot, float& dest) {
    // v starts as dest, so a value readValue leaves alone, or one outside ±kMaxMagnitude, keeps
    // dest; NaN also fails the <= test and is kept out.
    float v = dest;
    readValue(slot, v);
    if (std::fabs(v) <= kMaxMagnitude) dest = v;
}

// Single precision, as measured against the body as made.
float distance(float ax, float ay, float bx, float by) {
    float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

// Reads "x" and "y" (y negated: files are y up) into a resting point.
VerletPoint readPoint(DataValue*& element) {
    // Old position equals current, so every loaded point starts with zero velocity.
    VerletPoint p;
    readLength(memberOf(element, "x"), p.x);
    readLength(memberOf(element, "y"), p.y);
    p.y = -p.y;
    p.oldX = p.x;
    p.oldY = p.y;
    return p;
}

// Output layout is 4 per point, [4j + body corner], which is what attachPoints and validatePuppet
// expect; out is cleared first, so earlier contents never survive.
void measure(const std::vector<VerletPoint>& points, const RigidQuad& body, std::vector<float>& out) {
    out.clear();
    out.reserve(points.size() * 4);
    for (const VerletPoint& p : points)
        for (const VerletPoint& c : body.corners) out.push_back(distance(p.x, p.y, c.x, c.y));
}

// A function-local static gives one cache for the process, built on first use; std::less<> allows
// lookup without building a key string.
std::map<std::string, std::vector<float>, std::less<>>& poseCache() {
    static std::map<std::string, std::vector<float>, std::less<>> cache;
    return cache;
}

}  // namespace

void loadPart(PuppetPart& part, const std::string& path) {
    // Resetting first means anything the file omits keeps its default, including body as the unit
    // square centred on the origin.
    part = PuppetPart{};
    DataHolder root = ReadDataFile(path);
    DataValue*& r = root.slot();

    // The texture is named relative to the part file's own directory.
    part.texturePath = directoryOf(path) + memberOf(r, "texture")->text();

    DataValue*& frame = memberOf(r, "pic_frame");
    // Exactly four corners are read whatever the file holds; y is negated afterwards, as in
    // readPoint, because files are y up.
    for (uint32_t c = 0; c < 4; ++c) {
        DataValue*& e = frame->at(c);
        PictureCorner& pc = part.picture[c];
        readLength(memberOf(e, "x"), pc.x);
        readLength(memberOf(e, "y"), pc.y);
        readValue(memberOf(e, "u"), pc.u);
        readValue(memberOf(e, "v"), pc.v);
        pc.y = -pc.y;
    }

    DataValue*& joints = memberOf(r, "joints");
    // Unlike parts in loadModel, the joint count taken from the file is not capped.
    part.joints.resize(joints->size());
    for (uint32_t j = 0; j < part.joints.size(); ++j) part.joints[j] = readPoint(joints->at(j));

    DataValue*& bound = memberOf(r, "bound");
    uint32_t b = bound->size();
    part.boundPoints.resize(b);
    // Radii and kinds start at 0 for entries that lack them, and all three vectors end with length
    // b, which validatePuppet checks.
    part.boundRadii.assign(b, 0.0f);
    part.boundKinds.assign(b, 0);
    for (uint32_t i = 0; i < b; ++i) {
        DataValue*& e = bound->at(i);
        part.boundPoints[i] = readPoint(e);
        readLength(memberOf(e, "r"), part.boundRadii[i]);
        readValue(memberOf(e, "kind"), part.boundKinds[i]);
        // The radius is doubled after reading, so a file "r" of 3 becomes 6.
        part.boundRadii[i] *= 2.0f;
    }

    // Distances are taken against the body as constructed, the unit square at the origin. A
    // picture corner at (-0.5, 0.5) is 0 from body corner 1, 1 from corners 0 and 2, and about
    // 1.414 from corner 3.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            const VerletPoint& k = part.body.corners[i];
            part.pictureDistances[c][i] = distance(part.picture[c].x, part.picture[c].y, k.x, k.y);
        }
    measure(part.joints, part.body, part.jointDistances);
    measure(part.boundPoints, part.body, part.boundDistances);
}

void loadModel(Puppet& puppet, const std::string& path) {
    puppet = Puppet{};
    DataHolder root = ReadDataFile(path);
    DataValue*& r = root.slot();
    const std::string dir = directoryOf(path);

    DataValue*& parts = memberOf(r, "parts");
    uint32_t n = parts->size();
    // Only the first kMaxParts parts are loaded. Links naming a dropped part are later skipped by
    // solvePuppet's range check.
    if (n > kMaxParts) {
        LogStream() << "Puppet:" << path << "の部品が多すぎます。" << kMaxParts << "個まで読み込みます。\n";
        LogStream().flush();
        n = kMaxParts;
    }
    puppet.parts.resize(n);
    // Each part file is named relative to the model's directory.
    for (uint32_t i = 0; i < n; ++i) loadPart(puppet.parts[i], dir + parts->at(i)->text());

    DataValue*& links = memberOf(r, "joints_link");
    puppet.links.resize(links->size());
    for (uint32_t i = 0; i < puppet.links.size(); ++i) {
        DataValue*& l = links->at(i);
        JointLink& link = puppet.links[i];
        DataValue*& joint = memberOf(l, "joint_num");
        DataValue*& part = memberOf(l, "part_num");
        // Element 0 of joint_num and part_num is side A of the link, and element 1 is side B.
        readValue(joint->at(0), link.jointA);
        readValue(joint->at(1), link.jointB);
        readValue(part->at(0), link.partA);
        readValue(part->at(1), link.partB);
        // Link lengths are read as file units; scalePuppet does not multiply them.
        readLength(memberOf(l, "length"), link.length);
    }
}

void loadPose(Puppet& puppet, const std::string& path) {
    auto& cache = poseCache();
    // A hit copies the cached values and reads no file; the key is the exact path string, so two
    // spellings of one file are cached separately.
    if (auto hit = cache.find(path); hit != cache.end()) {
        puppet.pose = hit->second;
        return;
    }
    DataHolder root = ReadDataFile(path);
    DataValue*& r = root.slot();
    // Values the file does not give as (sane) numbers keep what the previous pose had there.
    puppet.pose.resize(r->size(), 0.0f);
    for (uint32_t i = 0; i < puppet.pose.size(); ++i) readLength(r->at(i), puppet.pose[i]);
    cache.emplace(path, puppet.pose);
}

void ClearPoseCache() { poseCache().clear(); }

size_t PoseCacheSize() { return poseCache().size(); }

// Checks run in a fixed order and return the first failure; std::isfinite rejects both NaN and
// infinity.
std::string validatePuppet(const Puppet& p) {
    auto finite = [](float v) { return std::isfinite(v); };
    auto allFinite = [&](const std::vector<float>& v) {
        for (float x : v)
            if (!finite(x)) return false;
        return true;
    };
    if (!finite(p.scale)) return "scale is not finite";
    if (!finite(p.poseFrame.side)) return "poseFrame side is not finite";
    if (!allFinite(p.pose)) return "pose holds a value that is not finite";
    for (const VerletPoint& q : p.poseFrame.corners)
        if (!finite(q.x) || !finite(q.y) || !finite(q.oldX) || !finite(q.oldY)) return "poseFrame corner is not finite";
    for (size_t i = 0; i < p.links.size(); ++i)
        if (!finite(p.links[i].length)) return "link " + std::to_string(i) + " length is not finite";
    for (size_t j = 0; j < p.parts.size(); ++j) {
        const PuppetPart& part = p.parts[j];
        const std::string name = "part " + std::to_string(j) + ": ";
        // Size checks on the parallel vectors come before any value checks for the part.
        if (part.boundRadii.size() != part.boundPoints.size() || part.boundKinds.size() != part.boundPoints.size())
            return name + "hit-circle vectors differ in length";
        // The expected sizes follow measure's layout of 4 distances per point.
        if (part.jointDistances.size() != 4 * part.joints.size()) return name + "jointDistances is not 4 per joint";
        if (part.boundDistances.size() != 4 * part.boundPoints.size())
            return name + "boundDistances is not 4 per hit circle";
        if (!finite(part.body.side)) return name + "body side is not finite";
        for (const auto& row : part.pictureDistances)
            for (float d : row)
                if (!finite(d)) return name + "picture distance is not finite";
        if (!allFinite(part.jointDistances)) return name + "joint distance is not finite";
        if (!allFinite(part.boundDistances)) return name + "hit-circle distance is not finite";
        if (!allFinite(part.boundRadii)) return name + "hit-circle radius is not finite";
        // The generic lambda lets one check serve both the corner array and the point vectors.
        auto pointsFinite = [&](const auto& points) {
            for (const VerletPoint& q : points)
                if (!finite(q.x) || !finite(q.y) || !finite(q.oldX) || !finite(q.oldY)) return false;
            return true;
        };
        if (!pointsFinite(part.body.corners)) return name + "body corner is not finite";
        if (!pointsFinite(part.joints)) return name + "joint is not finite";
        if (!pointsFinite(part.boundPoints)) return name + "hit-circle centre is not finite";
        for (const PictureCorner& c : part.picture)
            if (!finite(c.x) || !finite(c.y)) return name + "picture corner is not finite";
    }
    // An empty string means every check passed.
    return {};
}
