#pragma once
// Shared pieces of the panel tests: the host colour every test uses (the
// panel reads it once per process), the panel colours derived from it, and
// a web opener that records instead of starting a browser.

#include <string>
#include <vector>

#include "HostApi.h"

// The fake host's panel background, 16 bits per channel.
constexpr PF_App_Color kHostPanelColour = {0x2222, 0x4444, 0x6666};

// The panel's reading of kHostPanelColour: channel * 1.5259e-5 as float.
inline DRAWBOT_ColorRGBA ExpectedBackground()
{
    return DRAWBOT_ColorRGBA{float(double(kHostPanelColour.red) * 1.5259e-5),
                             float(double(kHostPanelColour.green) * 1.5259e-5),
                             float(double(kHostPanelColour.blue) * 1.5259e-5), 1.0f};
}

constexpr DRAWBOT_ColorRGBA kExpectedAccent = {0.435f, 0.286f, 0.87f, 1.0f};

// Installs itself as the platform's web opener for its lifetime and records
// every address it is asked to open.
class RecordingOpener {
public:
    RecordingOpener();
    ~RecordingOpener();
    const std::vector<std::string>& opened() const;
    void setResult(bool result);
};
