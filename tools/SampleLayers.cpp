// tamrel-sample-layers FOLDER: writes the pictures that the sample renders
// (scripts/render-samples.sh, scripts/at-work-settings.txt) hand to plug-ins
// that need more than the built-in sample frame; TamrelHost/SampleLayers.h
// tells what each one is.
#include <exception>
#include <iostream>
#include <string>

#include "TamrelHost/PngIO.h"
#include "TamrelHost/SampleLayers.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tamrel-sample-layers FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    try {
        for (const std::string& name : TamrelHost::sampleLayerNames())
            TamrelHost::writePng(folder + "/" + name, TamrelHost::makeSampleLayer(name));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
