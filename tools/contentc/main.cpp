// main.cpp -- contentc: compiles content sources into the game's data files, and checks a data directory.
#include "datatree/datatree.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tools/contentc/check.h"
#include "tools/contentc/profile.h"
#include "tools/contentc/puppet.h"
#include "tools/contentc/translation.h"
#include "tools/contentc/tree.h"

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Exit code 2 marks a wrong command line, apart from 1, which the commands use for source or write
// failures.
int Usage() {
    std::cerr << "usage:\n"
                 "  contentc tree SOURCE OUT     UTF-8 data-tree text -> data file in CP932\n"
                 "  contentc text SOURCE OUT     UTF-8 data-tree text -> a translation's data file, kept UTF-8\n"
                 "  contentc bitmap SOURCE OUT   floor-and-ceiling profile -> area bitmap (BMP)\n"
                 "  contentc check DATA_DIR      report every problem the game would meet in DATA_DIR\n"
                 "  contentc puppet SOURCE DIR   puppet description -> model, part and pose files in DIR\n";
    return 2;
}

using Problems = std::vector<std::string>;

// Reads source, turns its text into the output file's bytes (or the problems it
// has, each reported against source) and writes them atomically to outPath.
int CompileFile(const std::string& source, const std::string& outPath,
                const std::function<Problems(const std::string& text, std::string& out)>& compile) {
    // Nothing is written unless reading and compiling both succeed, so a failed build leaves any
    // earlier output file as it was.
    std::string text, out;
    if (!ReadFile(source, text)) {
        std::cerr << source << ": cannot read\n";
        return 1;
    }
    const Problems problems = compile(text, out);
    if (!problems.empty()) {
        // Each problem is prefixed with the source path, so one source can report several
        // problems, one per line.
        for (const std::string& p : problems) std::cerr << source << ": " << p << "\n";
        return 1;
    }
    if (!WriteFileAtomic(outPath, out)) {
        std::cerr << outPath << ": cannot write\n";
        return 1;
    }
    return 0;
}

// The compiled CP932 bytes are checked with CheckGameKeys against the output path too, and a
// problem there blocks the write even though compiling succeeded.
int Tree(const std::string& source, const std::string& outPath) {
    return CompileFile(source, outPath, [&](const std::string& text, std::string& out) -> Problems {
        std::string error;
        if (!CompileTree(text, out, error)) return {error};
        error = CheckGameKeys(outPath, out);
        if (!error.empty()) return {error};
        return {};
    });
}

int Text(const std::string& source, const std::string& outPath) {
    return CompileFile(source, outPath, [&](const std::string& text, std::string& out) -> Problems {
        std::string error;
        if (!CompileText(text, out, error)) return {error};
        // The UTF-8 output is parsed back into a tree, so the translation rules for the kind
        // chosen by the output path judge exactly what will be written.
        DataHolder tree = ParseDataText(out);
        return TranslationProblems(TranslationFileKindOf(outPath), tree.slot(), false);
    });
}

int Bitmap(const std::string& source, const std::string& outPath) {
    return CompileFile(source, outPath, [](const std::string& text, std::string& out) -> Problems {
        std::string error;
        AreaProfile profile;
        if (!ParseProfile(text, profile, error)) return {error};
        const std::vector<uint8_t> bmp = WriteAreaBmp(profile);
        // The BMP bytes are copied into the string that CompileFile writes out.
        out.assign(bmp.begin(), bmp.end());
        return {};
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Skips argv[0], so args[0] is the command word and the rest are its operands.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "tree") return Tree(args[1], args[2]);
    if (args.size() == 3 && args[0] == "text") return Text(args[1], args[2]);
    if (args.size() == 3 && args[0] == "bitmap") return Bitmap(args[1], args[2]);
    // The puppet command writes several files into a folder, so it reports its single error itself
    // and does not go through CompileFile.
    if (args.size() == 3 && args[0] == "puppet") {
        std::string error;
        if (CompilePuppet(args[1], args[2], error)) return 0;
        std::cerr << args[1] << ": " << error << "\n";
        return 1;
    }
    // Problems go to stdout, because they are the report asked for, and exit status 1 lets a
    // script notice them. The success line is printed only when the list is empty.
    if (args.size() == 2 && args[0] == "check") {
        const std::vector<std::string> problems = CheckDataDir(args[1]);
        for (const std::string& p : problems) std::cout << p << "\n";
        if (problems.empty()) std::cout << "contentc check: no problems found\n";
        return problems.empty() ? 0 : 1;
    }
    // Any other command word or operand count ends here.
    return Usage();
}
