/*
 * Runs a Python relay server as a child process and learns about it through two files in a fresh
 * temporary folder. start() names a port file and a request log on the command line, then polls
 * the port file until it holds a number, which address() turns into a URL. requests() parses the
 * log anew at each call, and waitForRequests() polls it. stop() ends the child and removes the
 * folder; it resets pid and folder, so the destructor can call it again.
 */
#include "relay/relay_server.h"

#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_bytes.h"

extern char** environ;

bool RelayServer::start(const RelayOptions& options)
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/orvaneeq-relay-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    folder = pattern;
    const std::string portFile = folder + "/port", log = folder + "/requests.jsonl";
    std::vector<std::string> args = {ORVANE_PYTHON3, ORVANE_RELAY_SERVER, "--port-file", portFile, "--log", log,
                                     "--delay", std::to_string(options.delaySeconds)};
    if (options.neverAnswer) args.push_back("--never-answer");
    if (options.trickle) args.push_back("--trickle");
    std::vector<char*> argv;
    // The pointers refer into the strings of args, so args must not grow or change from here until
    // the spawn.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    // Its output goes nowhere: a server left behind by a crashed test must not
    // hold the test runner's pipe open.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, ORVANE_PYTHON3, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return false;
    pid = child;
    for (int i = 0; i < 200; ++i) { // up to 10 s for Python to start
        const std::string text = readFileBytes(portFile);
        if (!text.empty()) {
            port = std::stoi(text);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
    return false;
}

void RelayServer::stop()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        // Reaps the child, and makes sure it has ended before its files are removed.
        waitpid(pid, &status, 0);
        pid = 0;
    }
    if (!folder.empty()) {
        std::remove((folder + "/port").c_str());
        std::remove((folder + "/requests.jsonl").c_str());
        // rmdir takes only an empty folder, hence the two removals first.
        rmdir(folder.c_str());
        folder.clear();
    }
}

std::string RelayServer::address() const { return "http://127.0.0.1:" + std::to_string(port); }

std::vector<RelayRequest> RelayServer::requests() const
{
    std::vector<RelayRequest> out;
    std::istringstream lines(readFileBytes(folder + "/requests.jsonl"));
    std::string line;
    while (std::getline(lines, line)) {
        // With false as the last argument a bad line gives a discarded value instead of an
        // exception.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue; // a line still being written
        RelayRequest r;
        r.method = j.value("method", "");
        r.path = j.value("path", "");
        r.body = j.value("body", "");
        for (const auto& [name, value] : j["headers"].items()) r.headers[name] = value.get<std::string>();
        out.push_back(r);
    }
    return out;
}

bool RelayServer::waitForRequests(size_t count, int ms) const
{
    // The log is checked at least once, even when ms is 0.
    for (int waited = 0; waited <= ms; waited += 20) {
        if (requests().size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
