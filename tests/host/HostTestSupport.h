#pragma once
// Shared helpers of the host tests: a temporary folder and the fake effect.

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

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

} // namespace HostTest
