// GlSurface: something that owns an OpenGL 3.3 core context and shows what is drawn into its
// default framebuffer (a window, or an offscreen one in tests). GL33Device keeps its surface
// alive, so the context always outlives every GL object the device made.
#pragma once

namespace engine {

class GlSurface {
public:
    virtual ~GlSurface() = default;
    // Makes the context current on this thread; false when that failed.
    virtual bool MakeCurrent() = 0;
    // Shows the frame drawn so far (swaps buffers).
    virtual void Present() = 0;
    // The default framebuffer's size in pixels.
    virtual void DrawableSize(int& width, int& height) const = 0;
};

}  // namespace engine
