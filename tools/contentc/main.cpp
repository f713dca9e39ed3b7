// main.cpp -- contentc: compiles content sources into the game's data files, and checks a data directory.
#include "datatree/datatree.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tools/contentc/check.h"
#include "tools/contentc/profile.h"
#include "tools/contentc/puppet.h"
#include "tools/contentc/translation.h"
#include "tools/contentc/tree.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage:\n"
                 "  contentc tree SOURCE OUT     UTF-8 data-tree text -> data file in CP932\n"
                 "  contentc text SOURCE OUT     UTF-8 data-tree text -> a translation's data file, kept UTF-8\n"
                 "  contentc bitmap SOURCE OUT   floor-and-ceiling profile -> area bitmap (BMP)\n"
                 "  contentc check DATA_DIR      report every problem the game would meet in DATA_DIR\n"
                 "  contentc puppet SOURCE DIR   puppet description -> model, part and pose files in DIR\n";
    return 2;
}

int Tree(const std::string& source, const std::string& outPath) {
    std::string text, out, error;
    if (!ReadFile(source, text)) {
        std::cerr << source << ": cannot read\n";
        return 1;
    }
    if (!CompileTree(text, out, error)) {
        std::cerr << source << ": " << error << "\n";
        return 1;
    }
    error = CheckGameKeys(outPath, out);
    if (!error.empty()) {
        std::cerr << source << ": " << error << "\n";
        return 1;
    }
    if (!WriteFileAtomic(outPath, out)) {
        std::cerr << outPath << ": cannot write\n";
        return 1;
    }
    return 0;
}

int Text(const std::string& source, const std::string& outPath) {
    std::string text, out, error;
    if (!ReadFile(source, text)) {
        std::cerr << source << ": cannot read\n";
        return 1;
    }
    if (!CompileText(text, out, error)) {
        std::cerr << source << ": " << error << "\n";
        return 1;
    }
    DataHolder tree = ParseDataText(out);
    const std::vector<std::string> problems = TranslationProblems(TranslationFileKindOf(outPath), tree.slot(), false);
    if (!problems.empty()) {
        for (const std::string& p : problems) std::cerr << source << ": " << p << "\n";
        return 1;
    }
    if (!WriteFileAtomic(outPath, out)) {
        std::cerr << outPath << ": cannot write\n";
        return 1;
    }
    return 0;
}

int Bitmap(const std::string& source, const std::string& outPath) {
    std::string text, error;
    if (!ReadFile(source, text)) {
        std::cerr << source << ": cannot read\n";
        return 1;
    }
    AreaProfile profile;
    if (!ParseProfile(text, profile, error)) {
        std::cerr << source << ": " << error << "\n";
        return 1;
    }
    const std::vector<uint8_t> bmp = WriteAreaBmp(profile);
    if (!WriteFileAtomic(outPath, std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()))) {
        std::cerr << outPath << ": cannot write\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "tree") return Tree(args[1], args[2]);
    if (args.size() == 3 && args[0] == "text") return Text(args[1], args[2]);
    if (args.size() == 3 && args[0] == "bitmap") return Bitmap(args[1], args[2]);
    if (args.size() == 3 && args[0] == "puppet") {
        std::string error;
        if (CompilePuppet(args[1], args[2], error)) return 0;
        std::cerr << args[1] << ": " << error << "\n";
        return 1;
    }
    if (args.size() == 2 && args[0] == "check") {
        const std::vector<std::string> problems = CheckDataDir(args[1]);
        for (const std::string& p : problems) std::cout << p << "\n";
        if (problems.empty()) std::cout << "contentc check: no problems found\n";
        return problems.empty() ? 0 : 1;
    }
    return Usage();
}
