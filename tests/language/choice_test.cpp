// choice_test.cpp -- which language the game starts in: the settings file, then the environment in gettext's order.
#include "language/language.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

struct ChoiceCase {
    const char* what;
    std::map<std::string, std::string> env;  // variables that are set
    const char* settings;                    // the settings file's language, "" for none
    const char* expected;
};

// The folders the game has in every case: English, Brazilian Portuguese, German and a Japanese variant.
const std::set<std::string> kFolders = {"en", "pt_BR", "de", "ja_JP"};

const ChoiceCase kCases[] = {
    // Nothing set, or the C locale: the original, whatever LANGUAGE says.
    {"nothing set", {}, "", "ja"},
    {"LANG empty", {{"LANG", ""}}, "", "ja"},
    {"LANG C", {{"LANG", "C"}}, "", "ja"},
    {"LANG C.UTF-8", {{"LANG", "C.UTF-8"}}, "", "ja"},
    {"LANG POSIX", {{"LANG", "POSIX"}}, "", "ja"},
    {"LANGUAGE ignored in the C locale", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "de:en"}}, "", "ja"},
    {"LANGUAGE alone, no locale", {{"LANGUAGE", "de"}}, "", "ja"},
    // Each locale variable alone.
    {"LC_ALL alone", {{"LC_ALL", "de_DE.UTF-8"}}, "", "de"},
    {"LC_MESSAGES alone", {{"LC_MESSAGES", "de_AT"}}, "", "de"},
    {"LANG alone", {{"LANG", "en_US.UTF-8"}}, "", "en"},
    {"a modifier cut off", {{"LANG", "de_DE@euro"}}, "", "de"},
    {"codeset and modifier cut off", {{"LANG", "pt_BR.ISO-8859-1@latin"}}, "", "pt_BR"},
    // The order between them: the first non-empty wins.
    {"LC_ALL before LANG", {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "", "de"},
    {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "en_GB"}, {"LC_MESSAGES", "de_DE"}}, "", "en"},
    {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "de_DE"}, {"LANG", "en_US"}}, "", "de"},
    {"an empty LC_ALL is passed over", {{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, "", "de"},
    {"LC_ALL C wins over LANG", {{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, "", "ja"},
    // LANGUAGE before the locale itself, its first entry the game has.
    {"LANGUAGE before the locale", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de"}}, "", "de"},
    {"LANGUAGE missing first entry", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:de:en"}}, "", "de"},
    {"LANGUAGE empty entries", {{"LANG", "de_DE"}, {"LANGUAGE", "::pt_BR"}}, "", "pt_BR"},
    {"LANGUAGE with no entry the game has", {{"LANG", "de_DE"}, {"LANGUAGE", "fr:it"}}, "", "de"},
    {"LANGUAGE entry ja is the original", {{"LANG", "en_US"}, {"LANGUAGE", "fr:ja"}}, "", "ja"},
    {"LANGUAGE empty", {{"LANG", "de_DE"}, {"LANGUAGE", ""}}, "", "de"},
    // Region folder first, then the language's.
    {"ll_CC falls back to ll", {{"LANG", "pt_PT.UTF-8"}}, "", "en"},
    {"the region's own folder", {{"LANG", "pt_BR.UTF-8"}}, "", "pt_BR"},
    {"de_CH uses de", {{"LANG", "de_CH.UTF-8"}}, "", "de"},
    {"the original's locale", {{"LANG", "ja_JP.UTF-8"}}, "", "ja_JP"},
    {"ja alone is the original", {{"LANG", "ja"}}, "", "ja"},
    {"jam is not ja", {{"LANG", "jam_JM.UTF-8"}}, "", "en"},
    // Languages the game does not have, and locale names that are no codes.
    {"an unknown language", {{"LANG", "fr_FR.UTF-8"}}, "", "en"},
    {"a locale name that is no code", {{"LANG", "English_United States"}}, "", "en"},
    {"nothing left once the codeset is cut", {{"LANG", ".UTF-8"}}, "", "ja"},
    {"a mixed-case locale", {{"LANG", "EN_us"}}, "", "en"},
    // The settings file first, when it names a language the game has.
    {"settings win over the locale", {{"LANG", "de_DE.UTF-8"}}, "en", "en"},
    {"settings win over LANGUAGE", {{"LANG", "de_DE"}, {"LANGUAGE", "de"}}, "pt_BR", "pt_BR"},
    {"settings win over the C locale", {{"LC_ALL", "C"}}, "de", "de"},
    {"settings may choose the original", {{"LANG", "en_US.UTF-8"}}, "ja", "ja"},
    {"settings ll_CC falls back to ll", {}, "de_AT", "de"},
    {"settings naming a missing language", {{"LANG", "de_DE"}}, "fr", "de"},
    {"settings naming no code", {{"LANG", "de_DE"}}, "x", "de"},
};

TEST(LanguageChoice, SettingsThenTheEnvironmentInGettextsOrder) {
    for (const ChoiceCase& c : kCases) {
        const LanguageChoice choice = ChooseLanguage(
            c.settings,
            [&](const char* name) {
                const auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
            },
            [](const std::string& folder) { return kFolders.count(folder) != 0; });
        EXPECT_EQ(choice.code, c.expected) << c.what;
        EXPECT_NE(choice.reason, nullptr) << c.what;
    }
}

TEST(LanguageChoice, WithoutEnglishTheDefaultIsTheOriginal) {
    const LanguageChoice choice = ChooseLanguage(
        "", [](const char* name) { return std::string(name) == "LANG" ? "fr_FR.UTF-8" : nullptr; },
        [](const std::string& folder) { return folder == "de"; });
    EXPECT_EQ(choice.code, "ja");
}

TEST(LanguageChoice, CodesAreLowerCaseLanguageAndUpperCaseRegion) {
    const struct {
        const char* code;
        bool valid;
    } cases[] = {
        {"en", true},     {"ast", true},    {"pt_BR", true}, {"e", false},      {"engl", false}, {"EN", false},
        {"en_us", false}, {"en-US", false}, {"en_", false},  {"en_USA", false}, {"../x", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsLanguageCode(c.code), c.valid) << c.code;
}

}  // namespace
