// A test relay: tests/relay/relay_server.py run as a process of its own on
// 127.0.0.1, started by the test and stopped by its process id.
#pragma once

#include <map>
#include <string>
#include <vector>

struct RelayRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct RelayOptions {
    double delaySeconds = 0.0;
    bool neverAnswer = false;
    bool trickle = false; // the answer's headers a byte every half second, never ending
};

struct RelayServer {
    int pid = 0;
    int port = 0;
    std::string folder; // holds the port file and the request log

    // Starts the server and waits until it listens; false when it could not.
    bool start(const RelayOptions& options = {});
    void stop();
    ~RelayServer() { stop(); }

    // "http://127.0.0.1:<port>".
    std::string address() const;
    // The requests that have arrived so far.
    std::vector<RelayRequest> requests() const;
    // Waits up to `ms` milliseconds for `count` requests.
    bool waitForRequests(size_t count, int ms) const;
};
