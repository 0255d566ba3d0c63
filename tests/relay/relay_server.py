#!/usr/bin/env python3
"""The relay the tests post to: HTTP on 127.0.0.1 at a free port, which it
writes to --port-file once it listens. Every request is appended to --log as
one JSON line (method, path, headers with lower-case names, body) as soon as
it has arrived; the answer (204) follows after --delay seconds, or never with
--never-answer (the connection is held open until the server is stopped),
or with --trickle as a hostile server: the answer's headers one byte every
half second, never ending (for at most 120 s)."""
import argparse
import http.server
import json
import os
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--port-file", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--delay", type=float, default=0.0)
parser.add_argument("--never-answer", action="store_true")
parser.add_argument("--trickle", action="store_true")
args = parser.parse_args()
lock = threading.Lock()


class Relay(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        record = {
            "method": self.command,
            "path": self.path,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("latin-1"),
        }
        with lock, open(args.log, "a", encoding="utf-8") as log:
            log.write(json.dumps(record) + "\n")
        if args.trickle:
            for byte in (b"HTTP/1.1 204 No Content\r\nX-Slow: " + b"a" * 240)[:240]:
                try:
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                except OSError:
                    break
                time.sleep(0.5)
            self.close_connection = True
            return
        if args.never_answer:
            while True:
                time.sleep(60)
        time.sleep(args.delay)
        self.send_response(204)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *_):
        pass


def end_with_parent(parent):
    # A test that died without stopping the server leaves it no reason to stay.
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=end_with_parent, args=(os.getppid(),), daemon=True).start()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Relay)
server.daemon_threads = True
with open(args.port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(args.port_file + ".tmp", args.port_file)
server.serve_forever()
