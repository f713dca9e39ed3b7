// draw.cpp -- puppet parts drawn as alpha-blended textured quadrilaterals that follow their bodies.
#include "puppet/puppet.h"

#include "gfx/texture.h"
#include "shell/render.h"

void drawPart(PuppetPart& part, float z, float alpha) {
    placePicture(part);

    // Parts test against depth already drawn but write none, so a figure's
    // parts overlap purely by drawing order.
    RenderDepthTest(true);
    RenderDepthWrite(false);
    RenderBlend(1);
    BindTexture(LoadTexture(part.texturePath));

    RenderBegin(RenderShape::TriangleFan);
    RenderColor(1, 1, 1, alpha);
    for (const PictureCorner& c : part.picture) {
        RenderTexCoord(c.u, c.v);
        RenderVertex(c.x, c.y, z);
    }
    RenderColor(1, 1, 1, 1);
    RenderEnd();
}

void drawPuppet(Puppet& puppet, float z, float alpha) {
    for (PuppetPart& part : puppet.parts) drawPart(part, z, alpha);
}
