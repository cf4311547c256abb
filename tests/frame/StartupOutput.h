#pragma once
// The OpenGL start-up blocks on standard output: capturing what a stretch
// of code prints and reading the blocks in it.

#include <string>

namespace FrameTest {

// What a stretch of standard output holds: how many start-up blocks, and
// whether it holds nothing else. Each block is exactly
//   "\nOpenGL Version:  <major.minor>\nOpenGL Vendor:   <text>\n"
//   "OpenGL Renderer: <text>\nOpenGL Revision: <number> (gl.xml)\n\n".
struct StartupBlocks {
    int count = 0;
    bool onlyBlocks = true;
    std::string first;
};
StartupBlocks ReadStartupBlocks(const std::string& text);

// Standard output (file descriptor 1, where the plug-ins' std::cout ends
// up) captured from construction until take(). One at a time per process.
class CapturedStdout {
public:
    CapturedStdout();
    ~CapturedStdout();
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;
    std::string take();

private:
    bool mTaken = false;
};

} // namespace FrameTest
