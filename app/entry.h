// entry.h -- the game's whole life, from locale to shut-down, around three guarded phases.
#pragma once

struct EntryPhases {
    void (*initVideo)();
    void (*runGame)();
    void (*shutdownVideo)();
};

// Runs the start-up sequence, the phases (each under its own crash guard) and
// the shut-down sequence, logging every step; always returns 0.
int RunEntry(const EntryPhases& phases);
