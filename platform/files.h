// files.h -- the one way in and out of the disk: game names to host paths, bounded reads, atomic writes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Game file names are byte strings with backslashes, relative to the run
// directory; host paths use slashes.
// "data\levels\1\level" -> "data/levels/1/level".
std::string NativePath(std::string_view gameName);
// "data/levels/1/level" -> "data\levels\1\level".
std::string GameName(std::string_view nativePath);

// Largest file read when the caller names no bound.
constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;

// Reads a whole regular file. False (and contents empty) when it is missing,
// unreadable, not a regular file (a FIFO or device cannot stall the reader) or
// larger than maxBytes, so a hostile file cannot make the game allocate without bound.
bool ReadFile(const std::string& path, std::string& contents, std::size_t maxBytes = kMaxReadBytes);
// The first `bytes` bytes of a regular file, fewer when it is shorter; what
// follows is never read. False (and contents empty) as ReadFile.
bool ReadFileStart(const std::string& path, std::string& contents, std::size_t bytes);
// Replaces the file with `bytes` as one step: written to path + ".tmp" (never
// through a symbolic link), flushed to the disk, renamed over the file, and the
// folder flushed. False, with the old file untouched, when any step fails.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// The names of the regular files (or, with folders true, of the folders)
// directly in a folder, symbolic links followed, sorted bytewise; at most
// maxEntries of them (the first found). Empty when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& path, bool folders = false, std::size_t maxEntries = 4096);
// Makes a folder (mode 0755 before the umask) unless it exists as one; false when it cannot be there.
bool MakeFolder(const std::string& path);

// The same by game name.
bool ReadGameFile(std::string_view gameName, std::string& contents, std::size_t maxBytes = kMaxReadBytes);
bool ReadGameFileStart(std::string_view gameName, std::string& contents, std::size_t bytes);
bool WriteGameFileAtomic(std::string_view gameName, std::string_view bytes);
