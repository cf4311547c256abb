/*
 * Forwards each draw to a background pass and counts it; the deleting variant goes through the
 * same path, so it counts too.
 */
#include "IdentityRender.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

IdentityRender::IdentityRender() = default;

IdentityRender::~IdentityRender() = default;

void IdentityRender::draw(GLuint texture, float multiplier16bit)
{
    ++mDraws;
    mPass.draw(texture, multiplier16bit);
}

void IdentityRender::drawAndDelete(GLuint texture, float multiplier16bit)
{
    draw(texture, multiplier16bit);
    glDeleteTextures(1, &texture);
}

TAMREL_END_NAMESPACE
