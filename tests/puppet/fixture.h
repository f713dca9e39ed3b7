// fixture.h -- a throwaway run directory holding a small puppet, for the puppet tests.
#pragma once
#include "puppet/puppet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

// Makes a fresh directory, makes it the working directory (game names are
// relative to it) and removes it afterwards.
class RunDir {
public:
    RunDir() {
        old_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "zub-puppet-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        EXPECT_NE(made, nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
    }
    ~RunDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Writes a file under its game name (backslashes), making the directories.
    static void write(const std::string& gameName, const std::string& text) {
        std::string native = gameName;
        for (char& c : native)
            if (c == '\\') c = '/';
        std::filesystem::path p(native);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path old_, dir_;
};

inline float dist(float ax, float ay, float bx, float by) {
    float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}
inline float dist(const VerletPoint& a, const VerletPoint& b) { return dist(a.x, a.y, b.x, b.y); }

// Two parts: "a" beside the model with one joint on its lower-right body corner
// and one hit circle, "b" in a subdirectory with one joint. One good link, and
// two that name a part or joint that does not exist.
inline const char* kModelPath = "data\\puppets\\t\\0.model";

inline void writeFixturePuppet() {
    RunDir::write(kModelPath,
                  "{ parts = [ a.part, sub\\b.part ],\n"
                  "  joints_link = [\n"
                  "    { part_num = [0, 1], joint_num = [0, 0], length = 2 },\n"
                  "    { part_num = [0, 7], joint_num = [0, 0], length = 1 },\n"
                  "    { part_num = [0, 1], joint_num = [0, -3], length = 1 },\n"
                  "  ] }\n");
    RunDir::write("data\\puppets\\t\\a.part",
                  "{ texture = a.png,\n"
                  "  pic_frame = [ {x=-1,y=1,u=0,v=0}, {x=-1,y=-1,u=0,v=1},\n"
                  "                {x=1,y=-1,u=1,v=1}, {x=1,y=1,u=1,v=0} ],\n"
                  "  joints = [ {x=0.5, y=-0.5} ],\n"
                  "  bound = [ {x=0, y=0, r=3, kind=2} ] }\n");
    RunDir::write("data\\puppets\\t\\sub\\b.part",
                  "{ texture = b.png,\n"
                  "  pic_frame = [ {x=-1,y=1,u=0,v=0}, {x=-1,y=-1,u=0,v=1},\n"
                  "                {x=1,y=-1,u=1,v=1}, {x=1,y=1,u=1,v=0} ],\n"
                  "  joints = [ {x=0, y=0} ] }\n");
}
