// A fresh per-user folder for a test: the app-data folder of the process
// points at it while the fixture lives, and everything set is put back.
#pragma once

#include <cstdlib>
#include <string>

#include <unistd.h>

struct TestFolder {
    std::string path;

    TestFolder()
    {
        char pattern[] = "/tmp/orvaneeq-test-XXXXXX";
        path = mkdtemp(pattern);
        remember("XDG_CONFIG_HOME", config);
        remember("HOME", home);
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }
    ~TestFolder()
    {
        restore("XDG_CONFIG_HOME", config);
        restore("HOME", home);
        std::system(("rm -rf '" + path + "'").c_str());
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // No app-data folder at all: neither XDG_CONFIG_HOME nor HOME.
    void unsetAppData()
    {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("HOME");
    }

private:
    struct Saved {
        bool present = false;
        std::string value;
    };
    Saved config, home;

    static void remember(const char* name, Saved& saved)
    {
        if (const char* v = std::getenv(name)) saved = {true, v};
    }
    static void restore(const char* name, const Saved& saved)
    {
        if (saved.present) setenv(name, saved.value.c_str(), 1);
        else unsetenv(name);
    }
};
