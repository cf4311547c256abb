// Writes the sound pictures of the damaged-file test into a folder, as the
// PNG reader fuzzer's seed corpus.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "GoodPngPicture.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ::mkdir(folder.c_str(), 0755);
    for (const HostTest::GoodPngPicture& picture : HostTest::goodPngPictures()) {
        const std::string path = folder + "/" + picture.name + ".png";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(picture.file.data()), static_cast<std::streamsize>(picture.file.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
