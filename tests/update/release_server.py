#!/usr/bin/env python3
"""A release server for the update tests, on 127.0.0.1 only.

    release_server.py --port N --root DIR --ready FILE

GET /<path> answers 200 with the file DIR/<path> (the query is ignored) and
404 when there is none. Paths below /hang/ are accepted and never answered:
the connection stays open until the client gives up. Below /cut/ the file
is announced 1000 bytes longer than it is and the connection closed after
it, as a download cut short. /moved/<path> redirects (302) to /<path>.
Hostile servers: below /trickle-headers/ the answer's headers come one byte
every half second and never end; below /trickle-body/ the file's headers
come at once and its bytes one every half second (each for at most 120 s).
Every request line is appended to DIR/requests.log. With --port 0 a free
port is taken. FILE is written once the server listens and holds the port;
the test stops the server by its process id, and the server ends by itself
when the process that started it is gone.
"""
import argparse
import http.server
import os
import socketserver
import threading
import time
import urllib.parse


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--ready", required=True)
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def do_GET(self):
            with log_lock, open(os.path.join(root, "requests.log"), "a") as log:
                log.write(self.path + " " + self.headers.get("User-Agent", "") + " "
                          + self.headers.get("Cache-Control", "-") + "\n")
            path = urllib.parse.urlsplit(self.path).path
            if path.startswith("/hang/"):
                time.sleep(120)
                return
            if path.startswith("/trickle-headers/"):
                self.trickle(b"HTTP/1.1 200 OK\r\nX-Slow: " + b"a" * 240)
                return
            trickle_body = path.startswith("/trickle-body/")
            if trickle_body:
                path = path[len("/trickle-body"):]
            if path.startswith("/moved/"):
                self.send_response(302)
                self.send_header("Location", path[len("/moved"):])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            cut = path.startswith("/cut/")
            local = os.path.realpath(os.path.join(root, path.lstrip("/")))
            if not local.startswith(root + os.sep) or not os.path.isfile(local):
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            with open(local, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body) + (1000 if cut else 0)))
            self.end_headers()
            if trickle_body:
                self.wfile.flush()
                self.trickle(body)
                return
            self.wfile.write(body)
            if cut:
                self.wfile.flush()
                self.close_connection = True

        def trickle(self, data):
            # One byte every half second, for at most 120 s.
            for i in range(min(len(data), 240)):
                try:
                    self.wfile.write(data[i:i + 1])
                    self.wfile.flush()
                except OSError:
                    break
                time.sleep(0.5)
            self.close_connection = True

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True
        allow_reuse_address = True

    parent = os.getppid()

    def end_with_parent():
        # A test that died without stopping the server leaves it no reason to stay.
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=end_with_parent, daemon=True).start()
    server = Server(("127.0.0.1", args.port), Handler)
    with open(args.ready + ".part", "w") as ready:
        ready.write(str(server.server_address[1]))
    os.replace(args.ready + ".part", args.ready)
    server.serve_forever()


if __name__ == "__main__":
    main()
