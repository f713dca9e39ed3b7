// main.cpp -- puppet-view: shows a puppet model stepping toward its poses in the game's window.
#include "gfx/image.h"
#include "gfx/texture.h"
#include "platform/files.h"
#include "puppet/puppet.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/render.h"
#include "shell/video.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "usage: puppet-view MODEL POSE... [options]\n"
    "  run from the directory that holds data/; names as the game writes them,\n"
    "  e.g. data\\puppets\\bird\\0.model (forward slashes are accepted too)\n"
    "options:\n"
    "  --screenshot FILE.png  step toward the first pose, write the frame, exit\n"
    "  --ticks N              ticks to step before the screenshot (default 100)\n"
    "  --flip                 mirror the puppet once (flipPuppet)\n"
    "  --scale S              scalePuppet with S\n"
    "  --zoom Z               pixels per world unit (default 40, as the game's camera)\n"
    "  --circles              outline hit circles, joints and the reference square\n"
    "keys: Space/Right next pose, Left previous pose, T pose timer on/off,\n"
    "      F flip, S next scale (1, 1.5, 2, 0.5), C outlines, P pause, Escape quit\n";

constexpr Vec2 kScreenCentre{320, 240};
constexpr float kMarkRadius = 0.08f;  // joints, in world units
constexpr float kFarPicture = 2.0f;   // beyond this from the body, placement needs many frames
constexpr int kPoseTicks = 100;       // 2 s per pose when the timer switches them
constexpr float kScales[] = {1.0f, 1.5f, 2.0f, 0.5f};
constexpr float kDepth = -1.0f;  // where enemies draw

struct Viewer {
    std::string model;
    std::vector<std::string> poses;
    Puppet puppet;
    size_t pose = 0;
    int ticksInPose = 0;
    bool flipped = false;
    int scaleIndex = 0;
    float scale = 1.0f;
    float zoom = 40.0f;
    bool circles = false;
    bool timer = true;
    bool paused = false;
    Uint8 keysBefore[SDLK_LAST] = {};
};
Viewer viewer;  // the main loop's frame function takes no arguments

void usePose(size_t index) {
    if (viewer.poses.empty()) return;
    viewer.pose = index % viewer.poses.size();
    viewer.ticksInPose = 0;
    Puppet& p = viewer.puppet;
    loadPose(p, viewer.poses[viewer.pose]);
    size_t want = 16 * p.parts.size();
    if (p.pose.size() != want)
        std::fprintf(stderr, "puppet-view: %s holds %zu values, the model needs %zu\n",
                     viewer.poses[viewer.pose].c_str(), p.pose.size(), want);
    std::printf("pose %zu: %s\n", viewer.pose, viewer.poses[viewer.pose].c_str());
}

// Loads the model afresh, centred on the screen, with the current flip, scale and pose.
void loadPuppet(bool report) {
    Puppet& p = viewer.puppet;
    loadModel(p, viewer.model);
    if (report) {
        if (p.parts.empty()) std::fprintf(stderr, "puppet-view: %s gives no parts\n", viewer.model.c_str());
        for (size_t i = 0; i < p.links.size(); ++i) {
            const JointLink& l = p.links[i];
            auto bad = [&](int part, int joint) {
                return part < 0 || static_cast<size_t>(part) >= p.parts.size() || joint < 0 ||
                       static_cast<size_t>(joint) >= p.parts[part].joints.size();
            };
            if (bad(l.partA, l.jointA) || bad(l.partB, l.jointB))
                std::fprintf(stderr, "puppet-view: link %zu names part %d joint %d and part %d joint %d; skipped\n", i,
                             l.partA, l.jointA, l.partB, l.jointB);
        }
        for (size_t i = 0; i < p.parts.size(); ++i) {
            // Placement pulls a picture corner along lines to the four body
            // corners; far from a body of side 1 that barely fixes its angle.
            float far = 0;
            for (const PictureCorner& c : p.parts[i].picture) far = std::max(far, std::hypot(c.x, c.y));
            if (far > kFarPicture)
                std::fprintf(stderr,
                             "puppet-view: part %zu's picture reaches %.1f from its body; "
                             "it will lag behind fast motion (keep it within %.0f)\n",
                             i, far, kFarPicture);
        }
        std::printf("%s: %zu parts, %zu links\n", viewer.model.c_str(), p.parts.size(), p.links.size());
    }
    if (viewer.flipped) flipPuppet(p);
    if (viewer.scale != 1.0f) scalePuppet(p, viewer.scale);
    if (!viewer.poses.empty()) {
        p.flags |= Puppet::posed;
        loadPose(p, viewer.poses[viewer.pose]);
    }
}

void tick() {
    if (viewer.paused) return;
    Puppet& p = viewer.puppet;
    stepPuppet(p);
    // Keep the figure in view; shifting keeps its velocity, so motion still shows.
    shiftPuppet(p, Vec2{} - puppetCenter(p));
    if (viewer.timer && viewer.poses.size() > 1 && ++viewer.ticksInPose >= kPoseTicks) usePose(viewer.pose + 1);
}

void outline(float x, float y, float r, int segments) {
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < segments; ++i) {
        float a = 6.2831853f * i / segments;
        RenderVertex(x + r * std::cos(a), y + r * std::sin(a), kDepth);
    }
    glEnd();
}

void drawOutlines() {
    const Puppet& p = viewer.puppet;
    BindTexture(0);
    RenderBlend(1);
    glLineWidth(1.5f);
    RenderColor(1, 0.9f, 0.2f, 0.6f);  // the reference square
    glBegin(GL_LINE_LOOP);
    for (const VerletPoint& c : p.poseFrame.corners) RenderVertex(c.x, c.y, kDepth);
    glEnd();
    for (const PuppetPart& part : p.parts) {
        for (size_t b = 0; b < part.boundPoints.size(); ++b) {
            // Kinds get distinct colours so that damage classes can be told apart.
            int k = part.boundKinds[b];
            RenderColor(k % 2 ? 1.0f : 0.3f, k % 3 ? 0.4f : 1.0f, k % 5 ? 0.9f : 0.3f, 0.9f);
            outline(part.boundPoints[b].x, part.boundPoints[b].y, part.boundRadii[b], 24);
        }
        RenderColor(0.2f, 1, 1, 0.9f);
        for (const VerletPoint& j : part.joints) outline(j.x, j.y, kMarkRadius, 6);
    }
    RenderColor(1, 1, 1, 1);
}

void drawFrame() {
    RenderClear(0.16f, 0.18f, 0.22f);
    // As the stage's camera: the world origin (where the puppet is kept) at
    // the screen centre, zoom pixels per world unit.
    glPushMatrix();
    RenderTranslate(kScreenCentre.x, kScreenCentre.y, 0);
    RenderScale(viewer.zoom);
    drawPuppet(viewer.puppet, kDepth, 1.0f);
    if (viewer.circles) drawOutlines();
    glPopMatrix();
}

bool pressed(const Uint8* keys, SDLKey k) { return keys[k] && !viewer.keysBefore[k]; }

void handleKeys() {
    int n = 0;
    const Uint8* keys = SDL_GetKeyState(&n);
    if (pressed(keys, SDLK_SPACE) || pressed(keys, SDLK_RIGHT)) usePose(viewer.pose + 1);
    if (pressed(keys, SDLK_LEFT) && !viewer.poses.empty()) usePose(viewer.pose + viewer.poses.size() - 1);
    if (pressed(keys, SDLK_t)) viewer.timer = !viewer.timer;
    if (pressed(keys, SDLK_p)) viewer.paused = !viewer.paused;
    if (pressed(keys, SDLK_c)) viewer.circles = !viewer.circles;
    if (pressed(keys, SDLK_f)) {
        viewer.flipped = !viewer.flipped;
        flipPuppet(viewer.puppet);
    }
    if (pressed(keys, SDLK_s)) {
        // scalePuppet is meant to run once per puppet, so a new scale starts from a fresh load.
        viewer.scaleIndex = (viewer.scaleIndex + 1) % 4;
        viewer.scale = kScales[viewer.scaleIndex];
        loadPuppet(false);
        std::printf("scale %g\n", viewer.scale);
    }
    for (int k = 0; k < n && k < SDLK_LAST; ++k) viewer.keysBefore[k] = keys[k];
}

void frame() {
    handleKeys();
    tick();
    drawFrame();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // pose changes show as they happen
    std::string screenshot;
    int ticks = 100;
    float scale = 1.0f;
    bool flip = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "puppet-view: %s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--screenshot")
            screenshot = value();
        else if (a == "--ticks")
            ticks = std::atoi(value().c_str());
        else if (a == "--scale")
            scale = std::strtof(value().c_str(), nullptr);
        else if (a == "--zoom")
            viewer.zoom = std::strtof(value().c_str(), nullptr);
        else if (a == "--flip")
            flip = true;
        else if (a == "--circles")
            viewer.circles = true;
        else if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "puppet-view: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else if (viewer.model.empty())
            viewer.model = GameName(a);
        else
            viewer.poses.push_back(GameName(a));
    }
    if (viewer.model.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!(scale > 0 && std::isfinite(scale)) || !(viewer.zoom > 0 && std::isfinite(viewer.zoom))) {
        std::fprintf(stderr, "puppet-view: --scale and --zoom need a positive number\n");
        return 2;
    }

    // Textures only: the viewer draws no text, so no font is made.
    VideoHooks hooks;
    hooks.reloadTextures = ReloadTextures;
    hooks.deleteTextures = DeleteTextures;
    SetVideoHooks(hooks);
    // A busy X server now and then refuses a client that connects together
    // with others (parallel tests), and SDL would fall back to a text driver;
    // a moment later it accepts.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    bool window = false;
    for (int attempt = 0; attempt < 10 && !window; ++attempt) {
        if (attempt > 0) {
            SDL_Quit();
            SDL_Delay(100);
        }
        if (SDL_Init(SDL_INIT_VIDEO) < 0) continue;
        InitVideo();
        window = SDL_GetVideoSurface() != nullptr;
    }
    if (!window) {
        std::fprintf(stderr, "puppet-view: no OpenGL window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    viewer.scale = scale;
    viewer.flipped = flip;
    viewer.timer = screenshot.empty();
    loadPuppet(true);
    if (!viewer.poses.empty()) usePose(0);

    int status = 0;
    if (!screenshot.empty()) {
        // The game places the pictures in every frame it draws; so does this.
        for (int i = 0; i < ticks; ++i) {
            tick();
            for (PuppetPart& part : viewer.puppet.parts) placePicture(part);
        }
        BeginPixelFrame();
        drawFrame();
        EndPixelFrame();
        glFinish();
        if (!WriteFramePng(screenshot)) {
            std::fprintf(stderr, "puppet-view: cannot write %s\n", screenshot.c_str());
            status = 1;
        }
    } else {
        RunMainLoop(frame);
    }
    ShutdownVideo();
    SDL_Quit();
    return status;
}
