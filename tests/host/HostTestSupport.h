#pragma once
// Shared helpers of the host tests: a temporary folder and the fake effect.

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeEffectControl.h"
#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PluginLibrary.h"
#include "TamrelHost/PngIO.h"
#include "TamrelHost/World.h"

namespace HostTest {

// The names in `folder` but "." and "..", sorted.
inline std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class TempDir {
public:
    TempDir()
    {
        std::string pattern = "/tmp/tamrel-host-test-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        mPath = mkdtemp(name.data());
    }
    ~TempDir() { removeTree(mPath); }
    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }
    // Every name below the folder, sorted, sub-folders' as "sub/name"
    // (links listed, not followed).
    std::vector<std::string> tree() const
    {
        std::vector<std::string> names;
        listTree(mPath, "", names);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> files() const { return namesIn(mPath); }

private:
    static void listTree(const std::string& path, const std::string& prefix, std::vector<std::string>& names)
    {
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                names.push_back(prefix + name);
                struct stat info {};
                if (lstat((path + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                    listTree(path + "/" + name, prefix + name + "/", names);
            }
            closedir(dir);
        }
    }

    // A folder and what it holds, sub-folders included (links are removed,
    // not followed).
    static void removeTree(const std::string& path)
    {
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                const std::string inside = path + "/" + name;
                if (unlink(inside.c_str()) != 0)
                    removeTree(inside);
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    }

    std::string mPath;
};

// The status of `path` itself (a link's own, not where it leads); zeroes
// where there is nothing.
inline struct stat statusOf(const std::string& path)
{
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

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

// A picture of 8-bit samples that do not repeat or compress, so that its
// PNG is about as large as its pixels.
inline TamrelHost::World noiseWorld(int width, int height, unsigned seed = 1)
{
    TamrelHost::World world(width, height, TamrelHost::Depth::Eight);
    unsigned state = seed;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<A_u_char>(state >> 16);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            PF_Pixel8& p = *world.pixel8(x, y);
            p.alpha = next();
            p.red = next();
            p.green = next();
            p.blue = next();
        }
    return world;
}

// Pixels of two 8-bit pictures that differ (all of them when the sizes do).
inline long differingPixels(const TamrelHost::World& a, const TamrelHost::World& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return static_cast<long>(a.width()) * a.height() + 1;
    long count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const PF_Pixel8 p = *a.pixel8(x, y), q = *b.pixel8(x, y);
            count += p.alpha != q.alpha || p.red != q.red || p.green != q.green || p.blue != q.blue;
        }
    return count;
}

// Whether the PNG file at `path` holds the 8-bit `picture`, every pixel.
inline bool holdsPicture(const std::string& path, const TamrelHost::World& picture)
{
    return differingPixels(TamrelHost::readPng(path, TamrelHost::Depth::Eight), picture) == 0;
}

// The message of a write to `path` refused with `error`.
inline std::string writeError(const std::string& path, int error)
{
    return "cannot write " + path + ": " + std::strerror(error);
}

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

// What the HostError `call` throws says; "" when it throws none.
inline std::string hostErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TamrelHost::HostError& error) {
        return error.what();
    }
    return "";
}

} // namespace HostTest
