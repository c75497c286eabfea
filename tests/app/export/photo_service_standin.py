#!/usr/bin/env python3
"""Loopback stand-in for the Flickr and locr photo services, for the export tests.

Speaks OAuth 1.0a for Flickr (recomputes every HMAC-SHA1 signature, refuses a reused
nonce, hands out an access token only for the verifier shown on the authorisation
page), the Flickr REST calls and uploads, and the locr signature/account/post API
(recomputes every MD5 token, signatures are single-use).  Multipart bodies are parsed
with the email package; every upload is recorded (fields, file name, content type,
sha256 of the photo bytes) for the tests to compare.  Faults are scripted per
endpoint through /_control: ok, fail, drop, stall, malformed, nine (sizes).

Prints "PORT <n>" on its first line.  Binds 127.0.0.1 only.
"""
import argparse
import base64
import email.parser
import email.policy
import hashlib
import hmac
import os
import secrets
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOCK = threading.RLock()
STATE = {}


def reset_state():
    STATE.clear()
    STATE.update({
        "nonces": set(),
        "request_tokens": {},   # token -> (secret, verifier)
        "access_tokens": {},    # token -> secret
        "locr_sigs": set(),
        "uploads": [],          # dicts
        "locations": [],        # (photo_id, lat, lon)
        "counts": {},           # path -> n
        "faults": {},           # endpoint -> list of modes
        "next_photo": 1000,
        "refused": [],          # reasons of refused requests
    })


def enc(s):
    return urllib.parse.quote(s, safe="-._~")


def base_string(method, url, params):
    pairs = sorted((enc(k), enc(v)) for k, v in params)
    joined = "&".join(k + "=" + v for k, v in pairs)
    return method + "&" + enc(url) + "&" + enc(joined)


def signature(method, url, params, consumer_secret, token_secret):
    key = (enc(consumer_secret) + "&" + enc(token_secret)).encode()
    digest = hmac.new(key, base_string(method, url, params).encode(), hashlib.sha1).digest()
    return base64.b64encode(digest).decode()


def md5hex(b):
    return hashlib.md5(b).hexdigest()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "StandIn/1"

    def log_message(self, fmt, *args):  # quiet
        pass

    # ---- helpers -------------------------------------------------------------------
    def reply(self, status, body, ctype="text/xml; charset=utf-8"):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def refuse(self, why, status=401, xml=None):
        with LOCK:
            STATE["refused"].append(why)
        self.reply(status, xml if xml is not None else "oauth_problem=" + why, "text/plain")

    def fault(self, endpoint):
        with LOCK:
            q = STATE["faults"].get(endpoint)
            return q.pop(0) if q else "ok"

    def apply_fault(self, mode):
        """True when the fault answered the request (nothing more to send)."""
        if mode == "drop":
            self.close_connection = True
            try:
                self.connection.shutdown(2)
            except OSError:
                pass
            return True
        if mode == "stall":
            time.sleep(STALL_SECONDS)
            self.close_connection = True
            return True
        if mode == "malformed":
            self.reply(200, '<rsp stat="ok"><photoid>12</photoid')
            return True
        return False

    def own_url(self, path):
        return "http://127.0.0.1:%d%s" % (self.server.server_port, path)

    def count(self, path):
        with LOCK:
            STATE["counts"][path] = STATE["counts"].get(path, 0) + 1

    def check_oauth(self, method, path, params, token_secret_for):
        """params: every signed (name, value) incl. oauth_*; returns the token or None."""
        d = dict(params)
        sig = d.get("oauth_signature")
        if sig is None or d.get("oauth_consumer_key") != ARGS.key:
            self.refuse("consumer_key_rejected")
            return None
        if d.get("oauth_signature_method") != "HMAC-SHA1" or d.get("oauth_version", "1.0") != "1.0":
            self.refuse("signature_method_rejected")
            return None
        nonce = (d.get("oauth_nonce", ""), d.get("oauth_timestamp", ""))
        if not nonce[0] or abs(int(nonce[1] or 0) - time.time()) > 600:
            self.refuse("timestamp_refused")
            return None
        token = d.get("oauth_token", "")
        tsecret = token_secret_for(token)
        if tsecret is None:
            self.refuse("token_rejected")
            return None
        rest = [(k, v) for k, v in params if k != "oauth_signature"]
        want = signature(method, self.own_url(path), rest, ARGS.secret, tsecret)
        if not hmac.compare_digest(want, sig):
            self.refuse("signature_invalid")
            return None
        with LOCK:
            if nonce in STATE["nonces"]:
                self.refuse("nonce_used")
                return None
            STATE["nonces"].add(nonce)
        return token

    def query(self):
        parsed = urllib.parse.urlsplit(self.path)
        return parsed.path, urllib.parse.parse_qsl(parsed.query, keep_blank_values=True)

    def read_multipart(self):
        n = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(n)
        head = ("Content-Type: %s\r\nMIME-Version: 1.0\r\n\r\n" % self.headers.get("Content-Type", "")).encode()
        msg = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
        fields, files = [], []
        if not msg.is_multipart():
            return None, None
        for part in msg.iter_parts():
            name = part.get_param("name", header="content-disposition")
            filename = part.get_param("filename", header="content-disposition")
            payload = part.get_payload(decode=True) or b""
            if filename is not None:
                files.append({"name": name, "filename": filename, "ctype": part.get_content_type(),
                              "sha256": hashlib.sha256(payload).hexdigest(), "size": len(payload)})
                keep_file(filename, payload)
            else:
                fields.append((name, payload.decode("utf-8")))
        return fields, files

    def read_post(self, endpoint):
        """The fault mode and the parsed body; fields None when the request is answered."""
        mode = self.fault(endpoint)
        if mode in ("drop", "stall"):
            self.rfile.read(int(self.headers.get("Content-Length", "0")))
            self.apply_fault(mode)
            return mode, None, None
        fields, files = self.read_multipart()
        if fields is None:
            self.refuse("not_multipart", 400)
        return mode, fields, files

    # ---- dispatch ----------------------------------------------------------------
    def do_GET(self):
        path, params = self.query()
        self.count(path)
        if path == "/_control":
            return self.control(params)
        if path == "/_get":
            return self.get_record(dict(params))
        if path == "/slow":
            return self.slow(dict(params))
        if path == "/big":
            n = int(dict(params).get("bytes", "0"))
            return self.reply(200, b"x" * n, "application/octet-stream")
        if path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "/echo")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/echo":
            return self.reply(200, "GET " + self.path, "text/plain")
        if path == "/services/oauth/request_token":
            return self.request_token(params)
        if path == "/services/oauth/authorize":
            return self.authorize(dict(params))
        if path == "/services/oauth/access_token":
            return self.access_token(params)
        if path == "/services/rest/":
            return self.rest(params)
        if path == "/api/get_api_signature.php":
            return self.locr_signature()
        if path == "/api/get_account_xml.php":
            return self.locr_account(dict(params))
        self.reply(404, "not here", "text/plain")

    def do_POST(self):
        path, params = self.query()
        self.count(path)
        if path == "/services/upload/":
            return self.upload()
        if path == "/api/post_photo_xml.php":
            return self.locr_post()
        if path == "/open/upload/":
            return self.open_upload()
        if path == "/redirect":
            self.rfile.read(int(self.headers.get("Content-Length", "0")))
            self.send_response(307)
            self.send_header("Location", "/echo")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/echo":
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            return self.reply(200, b"POST " + body, "text/plain")
        self.reply(404, "not here", "text/plain")

    # ---- test control --------------------------------------------------------------
    def control(self, params):
        with LOCK:
            for k, v in params:
                if k == "reset":
                    reset_state()
                else:
                    STATE["faults"][k] = [m for m in v.split(",") if m]
        self.reply(200, "ok", "text/plain")

    def get_record(self, p):
        what = p.get("what")
        with LOCK:
            if what == "count":
                return self.reply(200, str(STATE["counts"].get(p.get("path", ""), 0)), "text/plain")
            if what == "uploads":
                return self.reply(200, str(len(STATE["uploads"])), "text/plain")
            if what == "refused":
                return self.reply(200, ",".join(STATE["refused"]), "text/plain")
            if what == "verifier":
                entry = STATE["request_tokens"].get(p.get("token", ""))
                return self.reply(200, entry[1] if entry else "", "text/plain")
            if what == "locations":
                return self.reply(200, "\n".join("%s %s %s" % l for l in STATE["locations"]), "text/plain")
            if what == "upload":
                n = int(p.get("n", "0"))
                if n >= len(STATE["uploads"]):
                    return self.reply(404, "", "text/plain")
                up = STATE["uploads"][n]
                field = p.get("field", "")
                if field in up:
                    return self.reply(200, str(up[field]), "text/plain")
                if field in up["fields"]:
                    return self.reply(200, up["fields"][field], "text/plain")
                return self.reply(404, "", "text/plain")
        self.reply(400, "", "text/plain")

    def slow(self, p):
        seconds = float(p.get("seconds", "5"))
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", "10")
        self.end_headers()
        self.wfile.write(b"12345")
        self.wfile.flush()
        time.sleep(seconds)
        try:
            self.wfile.write(b"67890")
        except OSError:
            pass
        self.close_connection = True

    # ---- Flickr --------------------------------------------------------------------
    def request_token(self, params):
        if self.apply_fault(self.fault("request_token")):
            return
        if dict(params).get("oauth_callback") != "oob":
            return self.refuse("parameter_absent")
        if self.check_oauth("GET", "/services/oauth/request_token", params, lambda t: "" if t == "" else None) is None:
            return
        token, secret_, verifier = ("rt" + secrets.token_hex(8), "rs" + secrets.token_hex(8),
                                    secrets.token_hex(4) + "-" + secrets.token_hex(4))
        with LOCK:
            STATE["request_tokens"][token] = (secret_, verifier)
        self.reply(200, "oauth_callback_confirmed=true&oauth_token=%s&oauth_token_secret=%s" % (token, secret_),
                   "text/plain")

    def authorize(self, p):
        with LOCK:
            entry = STATE["request_tokens"].get(p.get("oauth_token", ""))
        if not entry or p.get("perms") != "write":
            return self.reply(400, "<html><body>Unknown request</body></html>", "text/html")
        self.reply(200, "<html><body><p>Your code:</p><p id=\"verifier\">%s</p></body></html>" % entry[1],
                   "text/html")

    def access_token(self, params):
        if self.apply_fault(self.fault("access_token")):
            return
        d = dict(params)

        def secret_of(token):
            with LOCK:
                e = STATE["request_tokens"].get(token)
            return e[0] if e else None

        token = self.check_oauth("GET", "/services/oauth/access_token", params, secret_of)
        if token is None:
            return
        with LOCK:
            entry = STATE["request_tokens"].get(token)
            if not entry or d.get("oauth_verifier") != entry[1]:
                STATE["refused"].append("verifier_invalid")
                ok = False
            else:
                del STATE["request_tokens"][token]
                ok = True
                at, ats = "at" + secrets.token_hex(8), "as" + secrets.token_hex(8)
                STATE["access_tokens"][at] = ats
        if not ok:
            return self.reply(401, "oauth_problem=verifier_invalid", "text/plain")
        self.reply(200, "fullname=Alice%%20Example&oauth_token=%s&oauth_token_secret=%s&user_nsid=12037949754%%40N01"
                        "&username=%s" % (at, ats, enc(ARGS.user)), "text/plain")

    def access_secret(self, token):
        with LOCK:
            return STATE["access_tokens"].get(token)

    def rest(self, params):
        mode = self.fault("rest")
        if self.apply_fault(mode):
            return
        if self.check_oauth("GET", "/services/rest/", params, self.access_secret) is None:
            return
        d = dict(params)
        if mode == "fail":
            return self.reply(200, '<rsp stat="fail"><err code="1" msg="Photo not found"/></rsp>')
        if mode == "nochild":
            return self.reply(200, '<rsp stat="fail"></rsp>')
        method = d.get("method")
        if method == "flickr.photos.getSizes":
            labels = ["Square", "Thumbnail", "Small", "medium", "Medium 640", "Large", "Original"]
            if mode == "nine":
                labels = ["S%d" % i for i in range(8)] + ["Medium"]
            sizes = "".join('<size label="%s" width="%d" height="%d" source="http://img.example/%s/%s.jpg" '
                            'url="http://page.example/%s"/>' % (l, 75 * (i + 1), 50 * (i + 1), d.get("photo_id"), enc(l), i)
                            for i, l in enumerate(labels))
            return self.reply(200, '<rsp stat="ok">\n  <sizes canblog="1">%s</sizes>\n</rsp>' % sizes)
        if method == "flickr.photos.geo.setLocation":
            with LOCK:
                STATE["locations"].append((d.get("photo_id"), d.get("lat"), d.get("lon")))
            return self.reply(200, '<rsp stat="ok"/>')
        self.reply(200, '<rsp stat="fail"><err code="112" msg="Method not found"/></rsp>')

    def upload(self):
        mode, fields, files = self.read_post("upload")
        if fields is None:
            return
        auth = self.headers.get("Authorization", "")
        if not auth.startswith("OAuth "):
            return self.refuse("no_authorization")
        oauth = []
        for item in auth[6:].split(","):
            k, _, v = item.strip().partition("=")
            oauth.append((urllib.parse.unquote(k), urllib.parse.unquote(v.strip('"'))))
        if self.check_oauth("POST", "/services/upload/", oauth + fields, self.access_secret) is None:
            return
        if len(files) != 1:
            return self.refuse("photo_missing", 400)
        with LOCK:
            pid = STATE["next_photo"]
            STATE["next_photo"] += 1
            rec = {"service": "flickr", "photoid": str(pid), "fieldnames": ",".join(n for n, _ in fields)}
            rec.update({"_" + k: v for k, v in files[0].items()})
            rec["fields"] = dict(fields)
            STATE["uploads"].append(rec)
        if mode == "fail":
            return self.reply(200, '<rsp stat="fail"><err code="5" msg="Filetype was not recognised"/></rsp>')
        if mode == "malformed":
            return self.reply(200, '<rsp stat="ok"><photoid>%d</photoid' % pid)
        if mode == "nochild":
            return self.reply(200, '<rsp stat="fail"/>')
        self.reply(200, '<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="ok">\n<photoid>%d</photoid>\n</rsp>\n' % pid)

    def open_upload(self):
        """The same parse and record as an upload, without sign-in (for curl -F)."""
        mode, fields, files = self.read_post("open")
        if fields is None:
            return
        with LOCK:
            rec = {"service": "open", "fieldnames": ",".join(n for n, _ in fields), "fields": dict(fields)}
            if files:
                rec.update({"_" + k: v for k, v in files[0].items()})
            STATE["uploads"].append(rec)
        self.reply(200, '<rsp stat="ok"><photoid>1</photoid></rsp>')

    # ---- locr ----------------------------------------------------------------------
    def locr_signature(self):
        if self.apply_fault(self.fault("signature")):
            return
        sig = "sig" + secrets.token_hex(10) + "\n"   # with a trailing line feed, as sent
        with LOCK:
            STATE["locr_sigs"].add(sig)
        self.reply(200, sig, "text/plain")

    def locr_valid(self, user, sig, token):
        with LOCK:
            if sig not in STATE["locr_sigs"]:
                STATE["refused"].append("locr_signature")
                return False
            STATE["locr_sigs"].discard(sig)
        want = md5hex((md5hex(ARGS.locr_password.encode()) + sig).encode())
        ok = user == ARGS.locr_user and hmac.compare_digest(want, token)
        if not ok:
            with LOCK:
                STATE["refused"].append("locr_token")
        return ok

    def locr_account(self, p):
        if self.apply_fault(self.fault("account")):
            return
        ok = self.locr_valid(p.get("auth_user_name", ""), p.get("api_signature", ""), p.get("auth_token", ""))
        self.reply(200, '<?xml version="1.0"?><locr status="%s"/>' % ("ok" if ok else "error"))

    def locr_post(self):
        mode, fields, files = self.read_post("post")
        if fields is None:
            return
        d = dict(fields)
        if not self.locr_valid(d.get("auth_user_name", ""), d.get("api_signature", ""), d.get("auth_token", "")):
            return self.reply(200, '<locr status="error"/>')
        with LOCK:
            rec = {"service": "locr", "fieldnames": ",".join(n for n, _ in fields)}
            if files:
                rec.update({"_" + k: v for k, v in files[0].items()})
            rec["fields"] = d
            STATE["uploads"].append(rec)
        if mode == "fail":
            return self.reply(200, '<locr status="error"/>')
        if mode == "malformed":
            return self.reply(200, '<locr status="ok"')
        self.reply(200, '<locr status="ok"/>')


def keep_file(filename, payload):
    """With --keep-files, each received photo as "<n>-<base name>" (n counts from 1)."""
    if not ARGS.keep_files:
        return
    with LOCK:
        STATE["kept"] = STATE.get("kept", 0) + 1
        n = STATE["kept"]
    with open(os.path.join(ARGS.keep_files, "%d-%s" % (n, os.path.basename(filename))), "wb") as f:
        f.write(payload)


def main():
    global ARGS, STALL_SECONDS
    ap = argparse.ArgumentParser()
    ap.add_argument("--key", default="0123456789abcdef0123456789abcdef")
    ap.add_argument("--secret", default="fedcba9876543210")
    ap.add_argument("--user", default="alice")
    ap.add_argument("--locr-user", default="bob smith&co")
    ap.add_argument("--locr-password", default="p\u00e4ss w\u00f6rd")
    ap.add_argument("--stall", type=float, default=90.0)
    ap.add_argument("--stay", action="store_true", help="outlive the parent (started through a shell)")
    ap.add_argument("--keep-files", default="", help="a folder that receives every uploaded photo")
    ARGS = ap.parse_args()
    STALL_SECONDS = ARGS.stall
    reset_state()
    parent = os.getppid()

    def watch_parent():  # a test that died leaves no server behind
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    if not ARGS.stay:
        threading.Thread(target=watch_parent, daemon=True).start()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
