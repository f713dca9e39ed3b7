// video_hooks.h -- plugs the texture cache and the text font into the shell's video life cycle.
#pragma once

// Fills the shell's VideoHooks: font creation, texture and page re-upload, the screen's scale, release.
void InstallGfxVideoHooks();
