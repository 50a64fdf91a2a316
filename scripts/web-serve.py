"""Serve build-web/ on 127.0.0.1 only (scripts/web), as a static host would:
the right types for the wasm and the manifest, the copies the build
compressed ahead (NAME.br, NAME.gz) to a browser that takes them, with their
Content-Encoding, the packs (their names carry their hash) kept for good, and
everything else asked again each time (the service worker keeps the offline
copy)."""
import email.utils
import functools
import http.server
import os
import re
import sys

# The encodings the build writes, best first: (Accept-Encoding token, suffix).
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        params = params.strip()
        if params.startswith("q="):
            try:
                q = float(params[2:])
            except ValueError:
                q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".json": "application/json",
        ".data": "application/octet-stream",
        ".svg": "image/svg+xml",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder
        if not os.path.isfile(path) or path.endswith((".gz", ".br")):
            return super().send_head()
        can = accepted(self.headers.get("Accept-Encoding"))
        for token, suffix in ENCODINGS:
            if token in can and os.path.isfile(path + suffix):
                f = open(path + suffix, "rb")
                st = os.fstat(f.fileno())
                # A copy the browser has already (its date has not moved) is
                # not sent again.
                since = self.headers.get("If-Modified-Since")
                if since:
                    try:
                        if int(st.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                            f.close()
                            self.send_response(304)
                            self.send_header("Vary", "Accept-Encoding")
                            self.end_headers()
                            return None
                    except (TypeError, ValueError, OverflowError):
                        pass
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", token)
                self.send_header("Content-Length", str(st.st_size))
                self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return f
        return super().send_head()

    def end_headers(self):
        # A pack's name changes with its contents: it may be kept for good.
        # Everything else is asked again each time (a 304 when unchanged).
        name = os.path.basename(self.path.split("?", 1)[0])
        if re.fullmatch(r"pack-[a-z0-9-]+-[0-9a-f]{12}\.data", name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=root)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as httpd:
        httpd.serve_forever()


if __name__ == "__main__":
    main()
