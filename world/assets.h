// assets.h -- the name of every fixed file the game loads from data, and the number of levels, in one place.
#pragma once

// Pictures (PNG, power-of-two sides).
inline constexpr char kPictureTitle[] = "data\\title.png";
inline constexpr char kPictureGround[] = "data\\ground.png";
inline constexpr char kPictureTarget[] = "data\\target.png";
inline constexpr char kPictureMessageFrame[] = "data\\mes.png";
inline constexpr char kPictureFace[] = "data\\zeda_face.png";
inline constexpr char kPictureFaceTroubled[] = "data\\zeda_face3.png";
inline constexpr char kPictureSmoke[] = "data\\smoke.png";
inline constexpr char kPictureFire[] = "data\\fire.png";
inline constexpr char kPictureShine[] = "data\\ref.png";
inline constexpr char kPictureShot[] = "data\\bl.png";
inline constexpr char kPictureCannon[] = "data\\cannon.png";
inline constexpr char kPictureCat[] = "data\\cat.png";

// Sound effects (WAV).
inline constexpr char kSoundBell[] = "data\\ms\\BellI2@22wav.wav";
inline constexpr char kSoundRapidShot[] = "data\\ms\\HitD1@22.wav";
inline constexpr char kSoundMainShot[] = "data\\ms\\ExplosionF@11.wav";
inline constexpr char kSoundClash[] = "data\\ms\\SwordG@16.wav";
inline constexpr char kSoundShotHit[] = "data\\ms\\Au00.wav";
inline constexpr char kSoundCatHurt[] = "data\\ms\\DamageB@11.wav";

// Tunes (MIDI).
inline constexpr char kTuneLevel[] = "data\\ms\\01_doukutsu.mid";
inline constexpr char kTuneGameOver[] = "data\\ms\\fx01.mid";
inline constexpr char kTuneLastArea[] = "data\\ms\\battle02.mid";
inline constexpr char kTuneComplete[] = "data\\ms\\fx02.mid";

// The text font, registered at start-up.
inline constexpr char kFontFile[] = "data\\mt_tare_small.ttf";

// Every fixed picture, sound and tune, for tools that check a data folder.
inline constexpr const char* kPictures[] = {
    kPictureTitle, kPictureGround, kPictureTarget, kPictureMessageFrame, kPictureFace,   kPictureFaceTroubled,
    kPictureSmoke, kPictureFire,   kPictureShine,  kPictureShot,         kPictureCannon, kPictureCat,
};
inline constexpr const char* kSounds[] = {
    kSoundBell, kSoundRapidShot, kSoundMainShot, kSoundClash, kSoundShotHit, kSoundCatHurt,
};
inline constexpr const char* kTunes[] = {kTuneLevel, kTuneGameOver, kTuneLastArea, kTuneComplete};

// Levels 1 ... kLevelCount have a difficulty entry on the title and a stored best time.
inline constexpr int kLevelCount = 6;

// A level's files, by level number (and area number) through snprintf.
inline constexpr char kLevelFilePattern[] = "data\\levels\\%d\\level";
inline constexpr char kMessageFilePattern[] = "data\\levels\\%d\\msg";
inline constexpr char kAreaFilePattern[] = "data\\levels\\%d\\%d.area";
inline constexpr char kAreaBitmapPattern[] = "data\\levels\\%d\\%d.bmp";

// Translations, one folder per language code ("en", "pt_BR") holding UTF-8 files; the
// original's own files above are CP932. Patterns take the code, then level and area.
inline constexpr char kLanguagesFolder[] = "data\\lang";
inline constexpr char kStringsFilePattern[] = "data\\lang\\%s\\strings";
inline constexpr char kMessageTextPattern[] = "data\\lang\\%s\\levels\\%d\\msg";
inline constexpr char kAreaTextPattern[] = "data\\lang\\%s\\levels\\%d\\%d.text";
