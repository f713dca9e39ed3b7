// puppet.cpp -- the puppet compiler: a figure drawn at rest plus poses as joint angles become the game's files.
//
// A description names each part's picture (an SVG beside it), its centre, joints
// and hit circles, all in one figure coordinate system (world units, y up, the
// puppet's centre at 0,0). Links join a joint of one part to a joint of another.
// A pose turns parts about their link joints (degrees, counter-clockwise, relative
// to the part they hang from) and may move the root part; the placements are
// written out as the game's distance tables by the game's own measurePose.
#include "tools/contentc/puppet.h"

#include "datatree/datatree.h"
#include "platform/files.h"
#include "puppet/puppet.h"
#include "tools/contentc/tree.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
// SVG user units per world unit: pictures are drawn in hundredths of a tunnel column.
constexpr float kSvgUnits = 100.0f;

struct Bound {
    float x = 0, y = 0, radius = 0;
    int kind = 0;
};

struct SourcePart {
    std::string name, svg;
    float atX = 0, atY = 0;                          // body centre at rest
    float left = 0, bottom = 0, right = 0, top = 0;  // picture rectangle (from the SVG viewBox)
    std::vector<std::array<float, 2>> joints;
    std::vector<Bound> bounds;
};

struct SourceLink {
    int a = 0, ja = 0, b = 0, jb = 0;
};

// Where a part is: the figure point `pivot` of the rest figure is carried to
// `to`, and everything turns by `angle` about it.
struct Placement {
    float pivotX = 0, pivotY = 0, toX = 0, toY = 0, angle = 0;
    bool placed = false;
    void apply(float x, float y, float& ox, float& oy) const {
        const float c = std::cos(angle), s = std::sin(angle);
        const float dx = x - pivotX, dy = y - pivotY;
        ox = toX + c * dx - s * dy;
        oy = toY + s * dx + c * dy;
    }
};

struct PoseSpec {
    std::string name;
    float rootX = 0, rootY = 0, rootAngle = 0;
    std::vector<float> angle, shiftX, shiftY;  // per part
};

struct Description {
    std::vector<SourcePart> parts;
    std::vector<SourceLink> links;
    std::vector<PoseSpec> poses;
};

// Names become file names in the output folder: letters, digits, '_' and '-' only,
// so no name can reach outside it.
bool SimpleName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// A whole number small enough for an int; anything else would overflow the conversion.
bool WholeNumber(float v) { return v == std::floor(v) && std::fabs(v) < 1e6f; }

bool Number(DataValue* const& v, float& out) {
    float a = 1.5f, b = -2.5f;
    readValue(v, a);
    readValue(v, b);
    if (a != b || !std::isfinite(a)) return false;
    out = a;
    return true;
}

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}

struct Reader {
    std::string error;
    bool Fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }
    // An array of exactly n numbers.
    bool Numbers(DataValue* const& v, size_t n, float* out, const std::string& what) {
        if (v->type() != DATA_ARRAY || v->size() != n)
            return Fail(what + " needs " + std::to_string(n) + " numbers in [ ]");
        for (uint32_t i = 0; i < n; ++i)
            if (!Number(v->at(i), out[i])) return Fail(what + ": element " + std::to_string(i) + " is not a number");
        return true;
    }
};

// The picture rectangle is the SVG's viewBox, drawn in the figure's coordinates
// (hundredths of a unit, y down), so a part's picture is never typed twice.
bool ReadViewBox(const std::string& svgPath, SourcePart& part, std::string& error) {
    std::string text;
    if (!ReadFile(svgPath, text)) {
        error = svgPath + ": cannot read";
        return false;
    }
    const size_t at = text.find("viewBox=\"");
    if (at == std::string::npos) {
        error = svgPath + ": has no viewBox";
        return false;
    }
    float v[4];
    std::istringstream in(text.substr(at + 9, 80));
    in.imbue(std::locale::classic());
    for (float& x : v) {
        in >> x;
        if (in.peek() == ',') in.get();
    }
    if (!in || v[2] <= 0 || v[3] <= 0) {
        error = svgPath + ": viewBox is not four numbers with a positive size";
        return false;
    }
    part.left = v[0] / kSvgUnits;
    part.right = (v[0] + v[2]) / kSvgUnits;
    part.top = -v[1] / kSvgUnits;
    part.bottom = -(v[1] + v[3]) / kSvgUnits;
    return true;
}

bool ReadDescription(const std::string& sourcePath, Description& d, std::string& error) {
    std::string source, text;
    if (!ReadFile(sourcePath, source)) {
        error = "cannot read";
        return false;
    }
    if (!CompileTree(source, text, error)) return false;
    DataHolder root = ParseDataText(text);
    if (root->type() != DATA_OBJECT) {
        error = "not a data-tree object";
        return false;
    }
    const std::string dir = std::filesystem::path(sourcePath).parent_path().string();
    Reader r;
    std::map<std::string, int> index;

    DataValue*& parts = root->find("parts");
    if (parts->type() != DATA_ARRAY || parts->size() == 0) {
        error = "\"parts\" must be a non-empty array";
        return false;
    }
    for (uint32_t i = 0; i < parts->size(); ++i) {
        DataValue* const& p = parts->at(i);
        SourcePart part;
        part.name = p->find("name")->text();
        const std::string what = "part " + std::to_string(i) + " (" + part.name + ")";
        if (!SimpleName(part.name) || part.name == "root" || index.count(part.name)) {
            error = what + ": needs a \"name\" of its own (letters, digits, _ or -; not root)";
            return false;
        }
        index[part.name] = int(i);
        part.svg = p->find("svg")->text();
        if (part.svg.empty()) part.svg = part.name;
        if (!SimpleName(part.svg)) {
            error = what + ": \"svg\" must be a plain file name without .svg";
            return false;
        }
        if (!ReadViewBox(dir + "/" + part.svg + ".svg", part, error)) return false;
        float at[2];
        if (!r.Numbers(p->find("at"), 2, at, what + " \"at\"")) break;
        part.atX = at[0];
        part.atY = at[1];
        DataValue* const& joints = p->find("joints");
        for (uint32_t j = 0; j < joints->size(); ++j) {
            std::array<float, 2> q;
            if (!r.Numbers(joints->at(j), 2, q.data(), what + " joint " + std::to_string(j))) break;
            part.joints.push_back(q);
        }
        DataValue* const& bounds = p->find("bound");
        for (uint32_t j = 0; j < bounds->size(); ++j) {
            float q[4];
            if (!r.Numbers(bounds->at(j), 4, q, what + " bound " + std::to_string(j) + " [x, y, radius, kind]")) break;
            if (q[2] <= 0 || !WholeNumber(q[3])) {
                r.Fail(what + " bound " + std::to_string(j) + ": radius must be positive and kind whole");
                break;
            }
            part.bounds.push_back({q[0], q[1], q[2], int(q[3])});
        }
        d.parts.push_back(std::move(part));
    }
    if (!r.error.empty()) {
        error = r.error;
        return false;
    }

    auto partIndex = [&](DataValue* const& v, int& out) {
        auto hit = index.find(v->text());
        if (hit == index.end()) return r.Fail("a link names the unknown part \"" + v->text() + "\"");
        out = hit->second;
        return true;
    };
    DataValue*& links = root->find("links");
    for (uint32_t i = 0; i < links->size(); ++i) {
        DataValue* const& l = links->at(i);
        SourceLink link;
        float ja = -1, jb = -1;
        const std::string what = "link " + std::to_string(i) + " [part, joint, part, joint]";
        if (l->size() != 4 || !partIndex(l->at(0), link.a) || !Number(l->at(1), ja) || !partIndex(l->at(2), link.b) ||
            !Number(l->at(3), jb)) {
            r.Fail(what + " is not four entries naming parts and joints");
            break;
        }
        if (!WholeNumber(ja) || !WholeNumber(jb)) {
            r.Fail(what + " names a joint that is not a whole number");
            break;
        }
        link.ja = int(ja);
        link.jb = int(jb);
        if (link.a == link.b || link.ja < 0 || link.jb < 0 || link.ja >= int(d.parts[link.a].joints.size()) ||
            link.jb >= int(d.parts[link.b].joints.size())) {
            r.Fail(what + " joins a part to itself or names a joint it does not have");
            break;
        }
        d.links.push_back(link);
    }

    DataValue*& poses = root->find("poses");
    if (poses->type() != DATA_OBJECT || poses->size() == 0) r.Fail("\"poses\" must be an object of poses");
    for (uint32_t i = 0; r.error.empty() && i < poses->size(); ++i) {
        PoseSpec pose;
        pose.name = poses->keyAt(i);
        pose.angle.assign(d.parts.size(), 0.0f);
        pose.shiftX.assign(d.parts.size(), 0.0f);
        pose.shiftY.assign(d.parts.size(), 0.0f);
        DataValue*& p = poses->find(pose.name);
        const std::string what = "pose " + pose.name;
        if (!SimpleName(pose.name)) r.Fail(what + ": a pose name is letters, digits, _ or - only");
        if (p->type() != DATA_OBJECT && !p->empty()) r.Fail(what + " is not an object");
        for (uint32_t k = 0; k < p->size(); ++k) {
            const std::string key = p->keyAt(k);
            DataValue*& v = p->find(key);
            if (key == "root") {
                float q[3];
                if (r.Numbers(v, 3, q, what + " root [dx, dy, degrees]")) {
                    pose.rootX = q[0];
                    pose.rootY = q[1];
                    pose.rootAngle = q[2] * kPi / 180.0f;
                }
                continue;
            }
            auto hit = index.find(key);
            if (hit == index.end()) {
                r.Fail(what + " names the unknown part \"" + key + "\"");
                break;
            }
            float q[3] = {0, 0, 0};
            if (v->type() == DATA_ARRAY) {
                if (!r.Numbers(v, 3, q, what + " " + key + " [degrees, dx, dy]")) break;
            } else if (!Number(v, q[0])) {
                r.Fail(what + " " + key + " is not a number of degrees");
                break;
            }
            pose.angle[hit->second] = q[0] * kPi / 180.0f;
            pose.shiftX[hit->second] = q[1];
            pose.shiftY[hit->second] = q[2];
        }
        d.poses.push_back(std::move(pose));
    }
    error = r.error;
    return error.empty();
}

// Places every part for a pose: the root where it is told, then along the links
// each part turned about the joint it hangs from, so linked joints keep their
// rest distance in every pose.
bool PlaceParts(const Description& d, const PoseSpec& pose, std::vector<Placement>& out, std::string& error) {
    out.assign(d.parts.size(), Placement{});
    const SourcePart& root = d.parts[0];
    out[0] = {root.atX, root.atY, root.atX + pose.rootX, root.atY + pose.rootY, pose.rootAngle, true};
    for (bool progress = true; progress;) {
        progress = false;
        for (const SourceLink& l : d.links) {
            for (int side = 0; side < 2; ++side) {
                const int from = side ? l.b : l.a, to = side ? l.a : l.b;
                const int jf = side ? l.jb : l.ja;
                if (!out[from].placed || out[to].placed) continue;
                const auto& pivot = d.parts[from].joints[jf];
                Placement& p = out[to];
                p.pivotX = pivot[0];
                p.pivotY = pivot[1];
                out[from].apply(pivot[0], pivot[1], p.toX, p.toY);
                p.toX += pose.shiftX[to];
                p.toY += pose.shiftY[to];
                p.angle = out[from].angle + pose.angle[to];
                p.placed = true;
                progress = true;
            }
        }
    }
    for (size_t i = 0; i < out.size(); ++i)
        if (!out[i].placed) {
            error = "part " + d.parts[i].name + " is linked to nothing that reaches the root part " + root.name;
            return false;
        }
    return true;
}

std::string PartFile(const SourcePart& p) {
    auto x = [&](float v) { return Num(v - p.atX); };
    auto y = [&](float v) { return Num(v - p.atY); };
    std::string s = "{\n  texture = " + p.svg + ".png,\n  pic_frame = [\n";
    s += "    { x = " + x(p.left) + ", y = " + y(p.top) + ", u = 0, v = 0 },\n";
    s += "    { x = " + x(p.left) + ", y = " + y(p.bottom) + ", u = 0, v = 1 },\n";
    s += "    { x = " + x(p.right) + ", y = " + y(p.bottom) + ", u = 1, v = 1 },\n";
    s += "    { x = " + x(p.right) + ", y = " + y(p.top) + ", u = 1, v = 0 },\n  ],\n  joints = [\n";
    for (const auto& j : p.joints) s += "    { x = " + x(j[0]) + ", y = " + y(j[1]) + " },\n";
    s += "  ],\n  bound = [\n";
    // The game doubles "r": a file radius is half the circle's.
    for (const Bound& b : p.bounds)
        s += "    { x = " + x(b.x) + ", y = " + y(b.y) + ", r = " + Num(b.radius / 2) +
             ", kind = " + std::to_string(b.kind) + " },\n";
    return s + "  ],\n}\n";
}

// Puts the loaded puppet's bodies where the placements say (the loader made
// each body about its part's own origin, y down).
void PutBodies(Puppet& puppet, const Description& d, const std::vector<Placement>& place) {
    for (size_t i = 0; i < puppet.parts.size(); ++i) {
        const SourcePart& sp = d.parts[i];
        for (VerletPoint& c : puppet.parts[i].body.corners) {
            float x, y;
            place[i].apply(sp.atX + c.x, sp.atY - c.y, x, y);
            c.x = c.oldX = x;
            c.y = c.oldY = -y;
        }
    }
}

}  // namespace

bool CompilePuppet(const std::string& sourcePath, const std::string& outDir, std::string& error) {
    Description d;
    if (!ReadDescription(sourcePath, d, error)) return false;
    std::vector<std::vector<Placement>> placements(d.poses.size());
    for (size_t i = 0; i < d.poses.size(); ++i)
        if (!PlaceParts(d, d.poses[i], placements[i], error)) return false;

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    const std::string modelPath = outDir + "/0.model";
    auto fail = [&](const std::string& what) {
        error = what;
        std::filesystem::remove(modelPath, ec);  // the build's output: its absence reruns the rule
        return false;
    };

    for (const SourcePart& p : d.parts)
        if (!WriteFileAtomic(outDir + "/" + p.name + ".part", PartFile(p)))
            return fail(outDir + "/" + p.name + ".part: cannot write");

    // Links keep the distance their joints have in the figure as drawn.
    std::string model = "{\n  parts = [";
    for (const SourcePart& p : d.parts) model += " " + p.name + ".part,";
    model += " ],\n  joints_link = [\n";
    for (const SourceLink& l : d.links) {
        const auto& a = d.parts[l.a].joints[l.ja];
        const auto& b = d.parts[l.b].joints[l.jb];
        const float length = std::hypot(a[0] - b[0], a[1] - b[1]);
        model += "    { part_num = [" + std::to_string(l.a) + ", " + std::to_string(l.b) + "], joint_num = [" +
                 std::to_string(l.ja) + ", " + std::to_string(l.jb) + "], length = " + Num(length) + " },\n";
    }
    model += "  ],\n}\n";
    if (!WriteFileAtomic(modelPath + ".new", model)) return fail(modelPath + ": cannot write");

    // Measured on the model as the game loads it.
    Puppet puppet;
    loadModel(puppet, GameName(modelPath + ".new"));
    if (puppet.parts.size() != d.parts.size()) return fail(modelPath + ": the written model does not load back");
    const Puppet fresh = puppet;
    for (size_t i = 0; i < d.poses.size(); ++i) {
        puppet = fresh;
        PutBodies(puppet, d, placements[i]);
        const std::vector<float> pose = measurePose(puppet);
        std::string text = "[\n";
        for (size_t j = 0; j < pose.size(); ++j) {
            if (!std::isfinite(pose[j])) return fail("pose " + d.poses[i].name + " is not finite");
            text += (j % 16 == 0 ? "  " : " ") + Num(pose[j]) + (j % 16 == 15 ? ",\n" : ",");
        }
        text += "]\n";
        const std::string posePath = outDir + "/" + d.poses[i].name + ".pose";
        if (!WriteFileAtomic(posePath, text)) return fail(posePath + ": cannot write");
    }
    const std::string problem = validatePuppet(fresh);
    if (!problem.empty()) return fail("the model fails the game's check: " + problem);
    // The model goes last: it is the build's output and means everything else is there.
    std::filesystem::rename(modelPath + ".new", modelPath, ec);
    if (ec) return fail(modelPath + ": cannot write");
    return true;
}
