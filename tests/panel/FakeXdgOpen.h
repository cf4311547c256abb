#pragma once
// A stand-in for xdg-open, first on PATH while it lives: it writes each
// argument it was given on a line of its own into a file, so a test sees
// exactly the argv the opener passed.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <stdlib.h>
#include <sys/stat.h>

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/tamrel-open-XXXXXX";
        mPath = mkdtemp(pattern);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

class FakeXdgOpen {
public:
    FakeXdgOpen()
    {
        mRecord = mFolder.path() + "/args.txt";
        const std::string script = mFolder.path() + "/xdg-open";
        std::ofstream out(script);
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << mRecord << ".part'; done\n"
            << "mv '" << mRecord << ".part' '" << mRecord << "'\n";
        out.close();
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        mSavedPath = path ? path : "";
        setenv("PATH", (mFolder.path() + ":" + mSavedPath).c_str(), 1);
    }
    ~FakeXdgOpen() { setenv("PATH", mSavedPath.c_str(), 1); }

    // The arguments once the detached opener has finished (waits up to a
    // minute: it runs on its own, after the call returned).
    std::string arguments() const
    {
        for (int i = 0; i < 600; ++i) {
            std::ifstream in(mRecord);
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "<never ran>";
    }
    const std::string& folder() const { return mFolder.path(); }

private:
    TempFolder mFolder;
    std::string mRecord;
    std::string mSavedPath;
};

