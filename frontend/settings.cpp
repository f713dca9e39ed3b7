// settings.cpp -- reading, checking and atomically writing the player's settings file.
#include "frontend/settings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "datatree/datatree.h"
#include "language/language.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/log.h"

namespace {

// The bare file name, used as it is in the working directory or appended to the folder
// ZUBRAVEL_CONFIG_DIR names.
constexpr const char* kSettingsName = "settings";

// An integer with nothing else in its text (readValue would take "12abc" as 12).
bool WholeNumber(const std::string& text, int& out) {
    long long v = 0;
    // At most nine characters, so any value that passes fits in an int before the cast below.
    if (text.size() > 9 || !ParseDecimal(text, 0, 999999999, v)) return false;
    out = static_cast<int>(v);
    return true;
}

// A null list collects nothing, so ParseSettings can be called without one.
void Problem(std::vector<std::string>* problems, std::string line) {
    if (problems) problems->push_back(std::move(line));
}

}  // namespace

std::string SettingsPath() {
    // An empty variable counts as unset. A slash is added only when missing, so "/home/x/cfg"
    // gives "/home/x/cfg/settings".
    const char* dir = std::getenv("ZUBRAVEL_CONFIG_DIR");
    if (!dir || !*dir) return kSettingsName;
    std::string path = dir;
    if (path.back() != '/') path += '/';
    return path + kSettingsName;
}

Settings ParseSettings(std::string_view text, std::vector<std::string>* problems) {
    Settings s;
    DataHolder root = ParseDataText(text);
    // A text that is not an object gives all defaults, with a problem line only when it is not
    // empty.
    if (root->type() != DATA_OBJECT) {
        if (!root->empty()) Problem(problems, "is not a { key = value } object");
        return s;
    }
    // A DATA_NULL value is passed over with no problem line; any other non-object window is
    // reported.
    DataValue*& window = root->find("window");
    if (window->type() == DATA_OBJECT) {
        int w = 0, h = 0;
        // Width and height are kept only as a pair: "width = 100" or a non-number on either side
        // leaves both at 0.
        const bool numbers =
            WholeNumber(window->find("width")->text(), w) && WholeNumber(window->find("height")->text(), h);
        if (numbers && IsWindowSize(w, h)) {
            s.windowWidth = w;
            s.windowHeight = h;
        } else {
            Problem(problems, "window is not a width and height of " + std::to_string(kMinWindowSide) + " to " +
                                  std::to_string(kMaxWindowSide) + " pixels");
        }
    } else if (window->type() != DATA_NULL) {
        Problem(problems, "window is not { width = W, height = H }");
    }
    DataValue*& fullscreen = root->find("fullscreen");
    if (fullscreen->type() != DATA_NULL) {
        // Only the exact texts "1" and "0" count; "true" or "01" is reported and leaves false.
        const std::string& f = fullscreen->text();
        if (f == "1")
            s.fullscreen = true;
        else if (f != "0")
            Problem(problems, "fullscreen is not 0 or 1");
    }
    DataValue*& language = root->find("language");
    if (language->type() != DATA_NULL) {
        if (IsLanguageCode(language->text()))
            s.language = language->text();
        else
            Problem(problems, "language is not a language code such as en or pt_BR");
    }
    return s;
}

std::string FormatSettings(const Settings& s) {
    // Window goes in only when both sides are set, and language only when not empty. Fullscreen is
    // always written, so defaults give "{\n  fullscreen = 0,\n}\n".
    std::string text = "{\n";
    if (s.windowWidth > 0 && s.windowHeight > 0)
        text += "  window = { width = " + std::to_string(s.windowWidth) +
                ", height = " + std::to_string(s.windowHeight) + " },\n";
    text += std::string("  fullscreen = ") + (s.fullscreen ? "1" : "0") + ",\n";
    if (!s.language.empty()) text += "  language = " + s.language + ",\n";
    return text + "}\n";
}

Settings LoadSettings(bool quiet) {
    const std::string path = SettingsPath();
    std::string text;
    // A missing file stays quiet. An existing one that cannot be read, including one over
    // kMaxSettingsBytes, is logged unless quiet. The error_code keeps exists from throwing.
    if (!ReadFile(path, text, kMaxSettingsBytes)) {
        std::error_code ec;
        if (!quiet && std::filesystem::exists(path, ec))
            LogStream() << "Settings: " << path << " cannot be read; the defaults are used.\n" << std::flush;
        return Settings{};
    }
    std::vector<std::string> problems;
    Settings s = ParseSettings(text, &problems);
    if (!quiet)
        for (const std::string& p : problems)
            LogStream() << "Settings: " << path << ": " << p << "; the default is used.\n" << std::flush;
    return s;
}

bool SaveSettings(const Settings& settings) {
    const std::string path = SettingsPath();
    const std::string text = FormatSettings(settings);
    std::string old;
    // An unchanged text is not written again and still counts as success.
    if (ReadFile(path, old, kMaxSettingsBytes) && old == text) return true;
    // Only a path with a folder part has a slash. A failure to create the folder is ignored here;
    // the write below reports it.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        std::error_code ec;
        std::filesystem::create_directories(path.substr(0, slash), ec);
    }
    if (WriteFileAtomic(path, text)) return true;
    LogStream() << "Settings: " << path << " cannot be written; the change is kept for this run only.\n" << std::flush;
    return false;
}
