#pragma once
// Shared helpers of the host tests: a temporary folder and the fake effect.

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <png.h>

#include <cstdio>

#include <memory>
#include <string>
#include <vector>

#include "FakeEffectControl.h"
#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/PluginLibrary.h"

namespace HostTest {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = "/tmp/tamrel-host-test-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        mPath = mkdtemp(name.data());
    }
    ~TempDir()
    {
        for (const std::string& file : files())
            unlink((mPath + "/" + file).c_str());
        rmdir(mPath.c_str());
    }
    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(mPath.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }

private:
    std::string mPath;
};

inline std::string fakeEffectPath() { return std::string(HOST_FAKE_DIR) + "/FakeEffect.so"; }
inline std::string noEntryPath() { return std::string(HOST_FAKE_DIR) + "/NoEntry.so"; }

// The fake effect loaded, with its control block reset.
struct FakeEffect {
    std::shared_ptr<TamrelHost::PluginLibrary> library = TamrelHost::PluginLibrary::open(fakeEffectPath());
    FakeEffectControl* control = nullptr;

    FakeEffect()
    {
        void* handle = dlopen(fakeEffectPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto block = reinterpret_cast<FakeEffectControlFunc>(dlsym(handle, "FakeEffectControlBlock"));
        control = block();
        dlclose(handle);
        *control = FakeEffectControl();
    }
};

// The signature and a header claiming width x height, then nothing: what a
// file cut short after its header (or a hostile one) looks like.
inline bool writeHeaderOnly(const std::string& path, unsigned width, unsigned height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

} // namespace HostTest
