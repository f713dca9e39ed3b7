// language_fuzz.cpp -- any bytes as a translation's strings, closing lines and area lines: every word stays usable.
#include "fuzz/support.h"
#include "language/language.h"
#include "world/words.h"

#include <cstdlib>
#include <string>

// Each input runs inside a scratch folder holding language "xx" and its level 1 folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zubfuzz::EnterScratchRunDir();
    zubfuzz::MakeDirs("data/lang/xx/levels/1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Three pieces: the strings file, level 1's message file and area 1's text file.
    const std::vector<std::string_view> files = zubfuzz::SplitFiles(data, size, 3);
    zubfuzz::WriteFile("data/lang/xx/strings", files[0]);
    zubfuzz::WriteFile("data/lang/xx/levels/1/msg", files[1]);
    zubfuzz::WriteFile("data/lang/xx/levels/1/1.text", files[2]);
    UseLanguage("xx");
    // Every word is there, from the translation or from the original.
    GameText t = CurrentText();
    // A word missing or empty in the translation must still come out non-empty.
    for (const StringsEntry& e : StringsEntries())
        if (e.text(t).empty()) std::abort();
    // The clear-time text must still pass IsClearTimeFormat, as ClearTimeText fills its "%d".
    if (!IsClearTimeFormat(t.clearTime)) std::abort();
    const WorldWords& w = GameWords();
    for (const char16_t* word :
         {w.mainShot, w.rapidShot, w.dig, w.clash, w.enemyHurt, w.catHurt, w.spawn, w.eggShout, w.defeat, w.gameOver})
        if (!word || !*word) std::abort();
    {
        // Lines of the "gameover" and "complete" keys must not hold a NUL code unit.
        TranslationFile msg(TranslationFileName(kMessageTextPattern, 1));
        for (const char* key : {"gameover", "complete"})
            if (auto lines = msg.Lines(key))
                for (const std::u16string& line : *lines)
                    if (line.find(u'\0') != std::u16string::npos) std::abort();
        TranslationFile text(TranslationFileName(kAreaTextPattern, 1, 1));
        // The area lines are read only to run the parser; the result is not checked.
        text.Lines("messages");
    }
    // Ends each input with language ja in use instead of xx.
    UseLanguage("ja");
    return 0;
}
