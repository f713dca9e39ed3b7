// fixtures.h -- shared helpers for the graphics tests: a scratch folder and pictures made by ImageMagick.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gfxtest {

// One scratch folder per test process, removed at exit.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zub-gfx-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const char* made = mkdtemp(buf.data());
        std::filesystem::path p = made ? made : "/tmp";
        static struct Cleanup {
            std::filesystem::path p;
            ~Cleanup() {
                std::error_code ec;
                std::filesystem::remove_all(p, ec);
            }
        } cleanup{p};
        return p;
    }();
    return dir;
}

inline bool HaveConvert() { return std::system("convert -version >/dev/null 2>&1") == 0; }

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PAM file of w x h RGBA pixels (rgba: 4 bytes per pixel, top row first).
inline std::string Pam(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string s = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                    "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    s.append(rgba.begin(), rgba.end());
    return s;
}

// Runs `convert <in> <args> <out>` on files in the scratch folder; true when it succeeded.
inline bool Convert(const std::string& in, const std::string& args, const std::string& out) {
    const std::string cmd =
        "cd '" + ScratchDir().string() + "' && convert '" + in + "' " + args + " '" + out + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

// The picture's pixels as ImageMagick reads them: 8-bit samples, `map` being "rgb" or "rgba".
inline std::string MagickPixels(const std::filesystem::path& file, const std::string& map) {
    const auto out = ScratchDir() / "magick.raw";
    const std::string cmd =
        "convert '" + file.string() + "[0]' -depth 8 " + map + ":'" + out.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
    return ReadFile(out);
}

}  // namespace gfxtest
