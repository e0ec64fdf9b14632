"""A release server as GitHub lays one out, over HTTPS on 127.0.0.1, for the tests of the
tool getter. It serves ROOT's files, with rules a test sets up by files beside them:
  NAME.redirect      answer 302 to the address it holds
  NAME.get-redirect  the same, to a GET only: a HEAD gets the file's headers
  NAME.status        answer that HTTP status, and nothing else
  NAME.truncate      promise the whole file, send half of it and close
  NAME.stall         promise the whole file, send half of it and then nothing for a minute
  NAME.slow          send the file steadily, a piece each tenth of a second, over the seconds
                     it holds
  NAME.silent        say nothing for a minute, to any request
  NAME.endless       send the file again and again, with no length, until the client goes
and ".../releases/latest" redirects to ".../releases/tag/TAG", TAG read from
".../releases/latest-tag" (unless a file "latest" is there, served as any file).
Prints "port N" once it listens, and writes each request it is asked to LOG, a line each
("GET /PATH"). With CERT "-" it speaks plain HTTP, to a TLS front in the same test
(nghttpx, for HTTP/2).
usage: release_server.py ROOT CERT KEY LOG"""
import http.server
import os
import ssl
import sys
import threading
import time

root, cert, key, log_path = sys.argv[1:5]
log = open(log_path, "a", encoding="utf-8")
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.serve(head=False)

    def do_HEAD(self):
        self.serve(head=True)

    def serve(self, head):
        with log_lock:
            log.write(f"{self.command} {self.path}\n")
            log.flush()
        path = os.path.normpath(os.path.join(root, self.path.lstrip("/").split("?")[0]))
        if not path.startswith(root):
            return self.send_error(403)
        if path.endswith("/releases/latest") and not os.path.isfile(path):
            with open(os.path.join(os.path.dirname(path), "latest-tag")) as tag:
                return self.redirect(self.path[: -len("latest")] + "tag/" + tag.read().strip())
        if os.path.exists(path + ".silent"):
            time.sleep(60)
            self.close_connection = True
            return
        for rule in [".redirect"] + ([] if head else [".get-redirect"]):
            if os.path.exists(path + rule):
                with open(path + rule) as target:
                    return self.redirect(target.read().strip())
        if os.path.exists(path + ".status"):
            with open(path + ".status") as status:
                return self.send_error(int(status.read()))
        if not os.path.isfile(path):
            return self.send_error(404)
        with open(path, "rb") as file:
            body = file.read()
        if os.path.exists(path + ".endless"):
            self.send_response(200)
            self.end_headers()
            self.close_connection = True
            try:
                while not head:
                    self.wfile.write(body)
            except OSError:
                pass
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if head:
            return
        if os.path.exists(path + ".slow"):
            with open(path + ".slow") as seconds:
                pieces = max(1, round(float(seconds.read()) * 10))
            size = max(1, -(-len(body) // pieces))
            for start in range(0, len(body), size):
                self.wfile.write(body[start : start + size])
                self.wfile.flush()
                time.sleep(0.1)
            return
        if os.path.exists(path + ".truncate") or os.path.exists(path + ".stall"):
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            if os.path.exists(path + ".stall"):
                time.sleep(60)
            self.close_connection = True
            return
        self.wfile.write(body)

    def redirect(self, target):
        self.send_response(302)
        self.send_header("Location", target)
        self.send_header("Content-Length", "0")
        self.end_headers()


class Server(http.server.ThreadingHTTPServer):
    def shutdown_request(self, request):
        # TLS's own close, both ways, before the socket's: a socket closed with the client's
        # last record unread is reset, and a reset can cut off the end of what was sent.
        try:
            request.settimeout(5)
            request.unwrap()
        except (OSError, ValueError, AttributeError):  # AttributeError: plain HTTP
            pass
        super().shutdown_request(request)


server = Server(("127.0.0.1", 0), Handler)
if cert != "-":
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
print("port", server.server_address[1], flush=True)
server.serve_forever()
