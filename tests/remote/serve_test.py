#!/usr/bin/env python3
"""vemora-cli serve --simulate through real clients on loopback: HTTP with urllib, events with
a WebSocket client. Usage: serve_test.py VEMORA_CLI"""
import asyncio
import json
import os
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

import websockets

CLI = sys.argv[1]
FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        print("FAIL:", what)


class Server:
    def __init__(self, listen, config, env):
        self.proc = subprocess.Popen(
            [CLI, "serve", "--simulate", "--listen", listen, "--config", config, "--trace"],
            stdout=subprocess.PIPE, stderr=open(config + ".trace", "w"), text=True, env=env)
        self.trace = config + ".trace"
        line = self.proc.stdout.readline()
        if "serving on" not in line:
            raise SystemExit("serve did not start: " + line)
        self.base = line.split()[-1].rstrip("/")
        self.port = int(self.base.split(":")[2].split("/")[0])

    def sent(self):
        with open(self.trace) as f:
            return [l for l in f if "] > " in l]

    def stop(self):
        self.proc.terminate()
        # A clean stop on SIGTERM (a sanitizer's report would make it fail).
        check(self.proc.wait(timeout=20) == 0, "serve stops cleanly on SIGTERM")


def call(base, method, path, body=None, token=None, raw=False):
    data = body if isinstance(body, bytes) else (json.dumps(body).encode() if body is not None else None)
    req = urllib.request.Request(base + path, data=data, method=method)
    if token:
        req.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(req, timeout=5) as r:
            return r.status, json.loads(r.read() or b"{}")
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"{}")


def patch(base, changes, **kw):
    return call(base, "PATCH", "/setup", {"changes": changes}, **kw)


async def recv(ws):
    return json.loads(await asyncio.wait_for(ws.recv(), 5))


async def events_case(s):
    url = "ws://127.0.0.1:%d/api/v1/events" % s.port
    async with websockets.connect(url) as a, websockets.connect(url) as b:
        snap_a, snap_b = await recv(a), await recv(b)
        check(snap_a["type"] == "snapshot" and "outputs.4.volume" in snap_a["params"], "snapshot")
        rev0 = snap_a["revision"]
        # Three writes: every client sees each, in order, under the revision its answer gave.
        # The processor's own reports (those after the recall above, say) may come between.
        answers = [patch(s.base, {"outputs.4.volume": v}) for v in (-12, -11, -10)]
        revisions = [r[1]["revision"] for r in answers]
        check(revisions[0] > rev0 and revisions == sorted(set(revisions)), "answers carry rising revisions")
        for ws in (a, b):
            got = []
            while len([e for e in got if e["origin"] == "remote"]) < 3 and len(got) < 500:
                got.append(await recv(ws))
            seen = [e["revision"] for e in got]
            check(seen == sorted(set(seen)) and seen[0] == rev0 + 1, "events in revision order %s" % seen)
            mine = [e for e in got if e["origin"] == "remote"]
            check([e["revision"] for e in mine] == revisions, "events under the answers' revisions")
            check([e["changes"]["outputs.4.volume"] for e in mine] == [-12, -11, -10], "event values")
        last = max(e["revision"] for e in got)
        # Let the processor's reports settle, so the next revisions are the writes below.
        status = call(s.base, "GET", "/status")[1]
        last = max(last, status["revision"])
    # Missed changes come back on reconnect with since=REV.
    patch(s.base, {"outputs.4.mute": True})
    patch(s.base, {"inputs.levels.3": -5})
    async with websockets.connect(url + "?since=%d" % last) as c:
        got = []
        while len([e for e in got if e.get("origin") == "remote"]) < 2 and len(got) < 500:
            got.append(await recv(c))
        check(all(e.get("type") == "change" for e in got), "since: changes, no snapshot")
        check([e["revision"] for e in got] == list(range(last + 1, last + 1 + len(got))),
              "since: every missed revision once, in order %s" % [e["revision"] for e in got])
        mine = [e["changes"] for e in got if e["origin"] == "remote"]
        check(len(mine) == 2 and mine[0]["outputs.4.mute"] is True and mine[1] == {"inputs.levels.3": -5},
              "since: the missed changes %s" % mine)
    # A revision the ring cannot answer (from the future) gets a snapshot.
    async with websockets.connect(url + "?since=999999") as d:
        check((await recv(d))["type"] == "snapshot", "since unknown: snapshot")
    # Raw codes on request.
    async with websockets.connect(url + "?raw=1") as e:
        check((await recv(e))["params"]["outputs.4.volume"] == 900, "raw snapshot code")


def loopback_case(tmp):
    s = Server("127.0.0.1:0", os.path.join(tmp, "none.json"), os.environ)
    try:
        base = s.base
        before = len(s.sent())
        st, r = patch(base, {"outputs.4.volume": -12})
        check(st == 200 and r["changes"]["outputs.4.volume"] == -12 and r["limited"] == [],
              "patch -12 dB: %s %s" % (st, r))
        time.sleep(0.5)
        frames = s.sent()[before:]
        check(len(frames) == 1 and "03 70" in frames[0], "one volume frame sent: %s" % frames)
        st, r = call(base, "GET", "/params/outputs.4.volume")
        check(st == 200 and r["value"] == -12, "read back")
        check(call(base, "GET", "/params/outputs.4.volume?raw=1")[1]["value"] == 880, "raw read")

        # Atomic: one bad member and nothing is applied or sent.
        rev = call(base, "GET", "/status")[1]["revision"]
        before = len(s.sent())
        for changes, field in [({"outputs.4.volume": -20, "outputs.99.volume": 0}, "outputs.99.volume"),
                               ({"outputs.4.volume": -20, "outputs.4.mute": "yes"}, "outputs.4.mute"),
                               ({"outputs.4.volume": -20, "mic.bands.0": {"gain": "x"}}, "mic.bands.0"),
                               ({"outputs.4.volume": -20, "mic.bands.0": {"bogus": 1}}, "mic.bands.0")]:
            st, r = patch(base, changes)
            check(st == 400 and r.get("field") == field, "400 naming %s: %s %s" % (field, st, r))
        time.sleep(0.3)
        check(call(base, "GET", "/status")[1]["revision"] == rev, "nothing applied")
        check(call(base, "GET", "/params/outputs.4.volume")[1]["value"] == -12, "value kept")
        check(len(s.sent()) == before, "nothing sent")

        # Limits: each out-of-range value is limited and listed.
        st, r = patch(base, {"outputs.0.volume": 40, "outputs.0.delay": 5000.0, "outputs.1.volume": -3})
        names = sorted(l["name"] for l in r["limited"])
        check(st == 200 and names == ["outputs.0.delay", "outputs.0.volume"], "limited %s" % r)
        check(r["changes"]["outputs.0.volume"] == 15, "limited to the top %s" % r["changes"])

        # Undo puts back the group; redo applies it again.
        st, r = call(base, "POST", "/undo")
        check(st == 200 and r["changes"]["outputs.1.volume"] != -3, "undo %s" % r)
        st, r = call(base, "POST", "/redo")
        check(st == 200 and r["changes"]["outputs.1.volume"] == -3, "redo %s" % r)

        # The status code table.
        long_name = "x" * 5000
        table = [
            ("GET", "/setup", None, 200),
            ("GET", "/status", None, 200),
            ("GET", "/presets", None, 200),
            ("GET", "/diff", None, 200),
            ("GET", "/openapi.json", None, 200),
            ("GET", "/params/nothing.here", None, 404),
            ("GET", "/nothing", None, 404),
            ("DELETE", "/setup", None, 405),
            ("PATCH", "/setup", b"{not json", 400),
            ("PATCH", "/setup", {"changes": []}, 400),
            ("PATCH", "/setup", {"changes": {}}, 400),
            ("PATCH", "/setup", {"changes": {long_name: 1}}, 400),
            ("PATCH", "/setup", b"{" + b" " * (65 * 1024) + b"}", 413),
            ("POST", "/presets/9/recall", None, 400),
            ("POST", "/presets/2/recall", None, 200),
        ]
        for method, path, body, want in table:
            st, r = call(base, method, path, body)
            check(st == want, "%s %s: %d, expected %d" % (method, path, st, want))
            if "field" in r:
                check(len(r["field"]) <= 65, "echoed field capped")
        asyncio.run(events_case(s))
    finally:
        s.stop()


def tokens_case(tmp):
    config = os.path.join(tmp, "tokens.json")
    env = dict(os.environ)
    # No token yet: beyond loopback the server refuses to start.
    r = subprocess.run([CLI, "serve", "--simulate", "--listen", "0.0.0.0:0", "--config", config],
                       capture_output=True, text=True, timeout=20)
    check(r.returncode == 1 and "token" in r.stderr, "refuses 0.0.0.0 without tokens")

    def add(name, role):
        out = subprocess.run([CLI, "token", "add", name, "--role", role, "--config", config],
                             capture_output=True, text=True, timeout=10, check=True).stdout
        return out.strip()

    admin, operator, viewer = add("boss", "admin"), add("bar", "operator"), add("wall", "viewer")
    subprocess.run([CLI, "token", "max", "outputs.4.volume", "-6", "--config", config],
                   capture_output=True, timeout=10, check=True)
    with open(config) as f:
        stored = f.read()
    check(admin not in stored and operator not in stored, "only hashes stored")
    listed = subprocess.run([CLI, "token", "list", "--config", config], capture_output=True,
                            text=True, timeout=10).stdout
    check("bar  operator" in listed and "outputs.4.volume  -6" in listed and admin not in listed,
          "token list: %s" % listed)

    s = Server("0.0.0.0:0", config, env)
    try:
        base = "http://127.0.0.1:%d/api/v1" % s.port
        vol = {"outputs.4.volume": -12}
        table = [
            (None, "GET", "/status", None, 401),
            ("wrong" + admin[5:], "GET", "/status", None, 401),
            (viewer, "GET", "/setup", None, 200),
            (viewer, "PATCH", "/setup", {"changes": vol}, 403),
            (viewer, "POST", "/undo", None, 403),
            (None, "PATCH", "/setup", {"changes": vol}, 401),
            (operator, "PATCH", "/setup", {"changes": vol}, 200),
            (operator, "PATCH", "/setup", {"changes": {"outputs.3.volume": -9, "outputs.4.volume": -3}}, 403),
            (operator, "PATCH", "/setup", {"changes": {"inputs.levels.3": -6, "echo.leftEchoGain": 90}}, 200),
            (operator, "PATCH", "/setup", {"changes": {"outputs.4.delay": 1.0}}, 403),
            (operator, "PATCH", "/setup", {"changes": {"outputs.4.volume": -6, "outputs.4.bands.0": {"gain": 1}}}, 403),
            (operator, "POST", "/presets/1/recall", None, 200),
            (admin, "PATCH", "/setup", {"changes": {"outputs.4.delay": 1.0}}, 200),
        ]
        for token, method, path, body, want in table:
            st, _ = call(base, method, path, body, token=token)
            check(st == want, "%s %s as %s: %d, expected %d" % (
                method, path, "none" if token is None else "token", st, want))
        check(call(base, "GET", "/params/outputs.4.volume", token=admin)[1]["value"] == -12,
              "a refused group changes nothing")

        async def ws_auth():
            url = "ws://127.0.0.1:%d/api/v1/events" % s.port
            try:
                async with websockets.connect(url) as ws:
                    await asyncio.wait_for(ws.recv(), 5)
                check(False, "events without a token are refused")
            except websockets.exceptions.InvalidStatusCode as e:
                check(e.status_code == 401, "events without a token: %s" % e.status_code)
            async with websockets.connect(url, extra_headers={"Authorization": "Bearer " + viewer}) as ws:
                check((await recv(ws))["type"] == "snapshot", "events with a token")
        asyncio.run(ws_auth())
    finally:
        s.stop()
    r = subprocess.run([CLI, "token", "revoke", "bar", "--config", config], capture_output=True,
                       text=True, timeout=10)
    check(r.returncode == 0, "revoke")
    listed = subprocess.run([CLI, "token", "list", "--config", config], capture_output=True,
                            text=True, timeout=10).stdout
    check("bar" not in listed, "revoked token gone")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        os.environ["XDG_CONFIG_HOME"] = tmp
        loopback_case(tmp)
        tokens_case(tmp)
    if FAILS:
        print("%d failed" % len(FAILS))
        return 1
    print("serve: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
