// words.h -- the words actors and the stage pop up over the action or queue themselves, in the language shown.
#pragma once

// Each word is a zero-terminated text that stays valid for the rest of the run: a
// floating word keeps the pointer, not a copy. The defaults are the original's; the
// language the front end chooses replaces them through SetWorldWords.
struct WorldWords {
    const char16_t* mainShot = u"ドオォン";            // the main cannon fires
    const char16_t* rapidShot = u"ド";                 // the rapid cannon fires
    const char16_t* dig = u"ペゴッ";                   // a shot digs into the rock
    const char16_t* clash = u"カキンッ";               // a shot glances off something hard
    const char16_t* enemyHurt = u"ギャース";           // an enemy is hit
    const char16_t* catHurt = u"ニャピッ";             // the cat is hit
    const char16_t* spawn = u"ゴゴゴ";                 // an enemy enters
    const char16_t* eggShout = u"オラ";                // the egg's cry as it attacks
    const char16_t* defeat = u"げきはッ!!";            // message line: an enemy is beaten
    const char16_t* gameOver = u"あー\u3000おわった";  // message line: the level is lost
};

// Replaces the words; every pointer must outlive the run (or the next call).
void SetWorldWords(const WorldWords& words);
// The words now in use.
const WorldWords& GameWords();
