// puppet_fuzz.cpp -- a model, its part files and a pose from one input, loaded and stepped; the tables stay consistent.
#include "datatree/datatree.h"
#include "fuzz/support.h"
#include "puppet/puppet.h"

#include <dirent.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kMaxPartFiles = 16;
const std::string kDir = "data/puppets/f";  // host path of the puppet folder
const std::string kGameDir = "data\\puppets\\f\\";

void EmptyPuppetDir() {
    if (DIR* d = opendir(kDir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') std::remove((kDir + "/" + e->d_name).c_str());
        closedir(d);
    }
}

// Part names that stay inside the folder get the part texts of the input, in order.
void WriteParts(std::string_view model, const std::vector<std::string_view>& pieces) {
    DataHolder tree = ParseDataText(model);
    DataValue*& parts = memberOf(tree.slot(), "parts");
    for (uint32_t i = 0; i < parts->size() && i + 2 < pieces.size(); ++i) {
        const std::string& name = parts->at(i)->text();
        if (name.empty() || name.size() > 64 || name == "." || name == ".." ||
            name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos)
            continue;
        zubfuzz::WriteFile(kDir + "/" + name, pieces[i + 1]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zubfuzz::EnterScratchRunDir();
    zubfuzz::MakeDirs(kDir);
    return 0;
}

// Input: the model file, then part files in the model's order, then the pose file last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string_view> pieces = zubfuzz::SplitFiles(data, size, kMaxPartFiles + 2);
    size_t last = pieces.size() - 1;
    while (last > 1 && pieces[last].empty()) --last;  // the pose is the last piece given
    std::string_view pose = last >= 1 ? pieces[last] : std::string_view();
    pieces.resize(last);

    EmptyPuppetDir();
    zubfuzz::WriteFile(kDir + "/0.model", pieces[0]);
    WriteParts(pieces[0], pieces);
    zubfuzz::WriteFile(kDir + "/normal.pose", pose);

    Puppet puppet;
    loadModel(puppet, kGameDir + "0.model");
    ClearPoseCache();
    loadPose(puppet, kGameDir + "normal.pose");
    std::string fault = validatePuppet(puppet);
    if (!fault.empty()) {
        std::fprintf(stderr, "after loading: %s\n", fault.c_str());
        std::abort();
    }
    // As an enemy uses it: scaled, shifted to its place, mirrored, stepped.
    if (puppet.pose.size() >= 16 * puppet.parts.size()) puppet.flags |= Puppet::posed;
    scalePuppet(puppet, 1.5f);
    shiftPuppet(puppet, Vec2{100, 50});
    for (int tick = 0; tick < 50; ++tick) {
        if (tick == 20) flipPuppet(puppet);
        pushPuppet(puppet, Vec2{0.01f, 0.2f});
        stepPuppet(puppet);
        dampPuppet(puppet, Vec2{0.99f, 0.99f});
    }
    for (PuppetPart& part : puppet.parts) placePicture(part);
    fault = validatePuppet(puppet);
    if (!fault.empty()) {
        std::fprintf(stderr, "after stepping: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
