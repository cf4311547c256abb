#pragma once
// How large a picture the plug-ins can take. Every frame and every layer
// becomes a GL texture and a render target, so a side longer than the
// driver's texture, render-buffer or viewport limit cannot render; the host
// refuses such pictures itself, before reading their pixels or rendering.

#include <string>

namespace TamrelHost {

// The longest side a frame or layer may have: the smallest of the driver's
// GL_MAX_TEXTURE_SIZE, GL_MAX_RENDERBUFFER_SIZE and GL_MAX_VIEWPORT_DIMS,
// asked once from a short-lived context of the host's own (the caller's
// current context is put back). When no context can be made, 16384, the
// limit of common drivers; no plug-in renders then anyway.
int largestFrameSide();

// The same, asked now rather than remembered.
int queryLargestFrameSide();

// Throws HostError "layer \"Map\" (20000x1) is larger than the 16384-pixel
// limit" when `width` or `height` is over `limit`; `what` names the picture.
void checkFrameSize(const std::string& what, long long width, long long height, int limit);

} // namespace TamrelHost
