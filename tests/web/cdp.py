"""A small client of Chromium's DevTools protocol, on Python's standard library alone: it starts Debian's
chromium headless with a temporary profile, talks to one page over the protocol's websocket, and keeps the
page's console lines. Only what the web tests use: commands, events and console lines."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request


class ProtocolError(RuntimeError):
    pass


class WebSocket:
    """A client websocket (RFC 6455) for one local connection: text frames out, text frames in."""

    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, path = url[5:].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ProtocolError("the browser closed the websocket during the handshake")
            answer += chunk
        head, self.buffer = answer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ProtocolError("websocket handshake refused: " + head.decode(errors="replace"))

    def send(self, text):
        payload = text.encode()
        header = bytearray([0x81])
        n = len(payload)
        if n < 126:
            header.append(0x80 | n)
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        header += mask
        self.sock.sendall(bytes(header) + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ProtocolError("the browser closed the websocket")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self, timeout):
        """The next whole text message, or None after `timeout` seconds without one."""
        self.sock.settimeout(timeout)
        message = b""
        try:
            while True:
                first, second = self._read(2)
                n = second & 0x7F
                if n == 126:
                    n = struct.unpack(">H", self._read(2))[0]
                elif n == 127:
                    n = struct.unpack(">Q", self._read(8))[0]
                payload = self._read(n)
                opcode = first & 0x0F
                if opcode == 0x8:
                    raise ProtocolError("the browser closed the websocket")
                if opcode in (0x9, 0xA):
                    continue  # pings and pongs carry nothing for us
                message += payload
                if first & 0x80:
                    return message.decode()
        except socket.timeout:
            if message:
                raise ProtocolError("a websocket message stopped half-way")
            return None


def find_chromium():
    for name in (os.environ.get("BULWARK_CHROMIUM", ""), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class Browser:
    """Headless Chromium with one page. `flags` are added to the standard ones."""

    def __init__(self, flags=()):
        executable = find_chromium()
        if not executable:
            raise ProtocolError("no chromium on PATH (set BULWARK_CHROMIUM to the browser)")
        self.profile = tempfile.mkdtemp(prefix="bulwark-chromium-")
        args = [executable, "--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-gpu-sandbox", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--mute-audio",
                "--remote-debugging-port=0",
                f"--user-data-dir={self.profile}", *flags, "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start as root with its sandbox
        # The profile alone still lets the browser write crash-report settings and desktop settings into
        # the user's config and cache folders: those go inside the temporary profile too.
        env = dict(os.environ, HOME=self.profile,
                   **{f"XDG_{kind}_HOME": os.path.join(self.profile, kind.lower())
                      for kind in ("CONFIG", "CACHE", "DATA")})
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise ProtocolError("chromium did not open its DevTools port")
            time.sleep(0.05)
        with open(port_file) as f:
            port = int(f.read().split()[0])
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as r:
            pages = [t for t in json.load(r) if t["type"] == "page"]
        self.ws = WebSocket(pages[0]["webSocketDebuggerUrl"])
        self.next_id = 0
        self.events = []
        self.console = []  # (seconds since the page began loading, text)
        self.load_started = time.monotonic()
        self.call("Runtime.enable")
        self.call("Page.enable")

    def close(self):
        if getattr(self, "ws", None):
            self.ws.sock.close()
            self.ws = None
        if getattr(self, "process", None) and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _dispatch(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            params = message["params"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((time.monotonic() - self.load_started, text))
        elif "method" in message:
            self.events.append(message)

    def call(self, method, timeout=60, **params):
        self.next_id += 1
        wanted = self.next_id
        self.ws.send(json.dumps({"id": wanted, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            text = self.ws.receive(max(0.01, deadline - time.monotonic()))
            if text is None:
                break
            message = json.loads(text)
            if message.get("id") == wanted:
                if "error" in message:
                    raise ProtocolError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self._dispatch(message)
        raise ProtocolError(f"{method}: no answer in {timeout} s")

    def pump(self, seconds):
        """Reads events for `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            text = self.ws.receive(max(0.01, deadline - time.monotonic()))
            if text is not None:
                self._dispatch(json.loads(text))

    def wait_console(self, predicate, timeout, start=0):
        """The first console line from index `start` on for which predicate(text) holds, waiting up to
        `timeout` seconds; None when none came."""
        deadline = time.monotonic() + timeout
        seen = start
        while True:
            while seen < len(self.console):
                if predicate(self.console[seen][1]):
                    return seen
                seen += 1
            if time.monotonic() >= deadline:
                return None
            self.pump(min(0.1, max(0.01, deadline - time.monotonic())))

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression[:60]}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def navigate(self, url):
        self.load_started = time.monotonic()
        self.call("Page.navigate", url=url)
        # Once the navigation is committed the old page is gone and the new one has run nothing yet: what
        # the console holds now is the old page's.
        self.console.clear()

    def phone(self, width=390, height=844, ratio=3):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                  mobile=True, screenOrientation={"type": "portraitPrimary", "angle": 0})
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def touch(self, kind, points):
        """kind: touchStart, touchMove or touchEnd; points: [(x, y, id), ...] in CSS pixels."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for x, y, i in points])

    def mouse(self, kind, x, y):
        """kind: mousePressed, mouseMoved or mouseReleased, with the left button, in CSS pixels."""
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                  buttons=0 if kind == "mouseReleased" else 1, clickCount=1)

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
