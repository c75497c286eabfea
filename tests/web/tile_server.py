#!/usr/bin/env python3
"""tile_server.py LOG: serves a 256x256 map tile for every /z/x/y.png on 127.0.0.1 (a free
port, printed as the first line on stdout) and appends each request path to LOG."""
import http.server
import struct
import sys
import zlib


def tile_png():
    # A light grey tile with a darker grid line, so screenshots show the tiles.
    rows = []
    for y in range(256):
        row = bytearray([0])
        for x in range(256):
            edge = x == 0 or y == 0
            row += bytes((200, 200, 200) if edge else (236, 233, 226))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 256, 256, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


TILE = tile_png()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[1], "a") as log:
            log.write(self.path + "\n")
        parts = self.path.split("?")[0].strip("/").split("/")
        if len(parts) == 3 and parts[2].endswith(".png") and all(p.split(".")[0].isdigit() for p in parts):
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(len(TILE)))
            self.end_headers()
            try:
                self.wfile.write(TILE)
            except OSError:
                pass  # the page moved on before the tile arrived
        else:
            self.send_error(404)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
