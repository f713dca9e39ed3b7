// video_hooks.cpp -- hands the texture cache and TextFont to the shell's video life cycle.
#include "gfx/video_hooks.h"

#include "gfx/text.h"
#include "gfx/texture.h"
#include "shell/video.h"

void InstallGfxVideoHooks() {
    VideoHooks hooks;
    hooks.createFont = CreateTextFont;
    hooks.reloadTextures = ReloadTextures;
    hooks.reloadFontPages = [] { ReloadFontPages(TextFont); };
    hooks.pictureScale = [](float scale) {
        SetTextureScale(scale);
        SetFontScale(TextFont, scale);
    };
    hooks.deleteTextures = DeleteTextures;
    hooks.releaseFont = [] { ReleaseFont(TextFont); };
    SetVideoHooks(hooks);
}
