// The test release server (release_server.py) as a fixture: started on a
// port of 127.0.0.1 with a fresh root folder, stopped by its process id.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "file_bytes.h"

struct ReleaseServer {
    pid_t pid = -1;
    int port = 0;
    std::string root;

    // On `listenPort`, or on a free port when it is 0.
    explicit ReleaseServer(int listenPort = 0) : port(listenPort)
    {
        char pattern[] = "/tmp/orvaneeq-release-XXXXXX";
        root = mkdtemp(pattern);
        const std::string ready = root + "/.ready";
        pid = fork();
        if (pid == 0) {
            // Its output goes nowhere: a server left behind by a crashed test
            // must not hold the test runner's pipe open.
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            const std::string portText = std::to_string(port);
            execlp("python3", "python3", ORVANE_RELEASE_SERVER, "--port", portText.c_str(), "--root", root.c_str(),
                   "--ready", ready.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it listens: at most 10 s.
        for (int i = 0; i < 1000 && pid > 0; ++i) {
            std::ifstream readyFile(ready);
            int listening = 0;
            if (readyFile >> listening) {
                port = listening; // the port it listens on
                return;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ReleaseServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        std::system(("rm -rf '" + root + "'").c_str());
    }
    ReleaseServer(const ReleaseServer&) = delete;
    ReleaseServer& operator=(const ReleaseServer&) = delete;

    bool running() const { return pid > 0; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Puts a file below the root, making its folders.
    void put(const std::string& path, const std::string& bytes) const
    {
        const std::string full = root + "/" + path;
        std::system(("mkdir -p '" + full.substr(0, full.rfind('/')) + "'").c_str());
        writeFileBytes(full, bytes);
    }
    void remove(const std::string& path) const { unlink((root + "/" + path).c_str()); }

    // The request lines served so far.
    std::string requests() const { return readFileBytes(root + "/requests.log"); }
};

// A port of 127.0.0.1 that nothing listens on: bound once, then let go.
inline int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}
