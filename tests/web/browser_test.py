#!/usr/bin/env python3
"""The page in a real browser: Debian's chromium, headless, driven through its DevTools protocol (cdp.py),
against the site that `make web` writes, served from the loopback address.

  browser_test.py --site build-web/site --pictures docs/screenshots [unittest arguments, e.g. -k Touch]

Each case starts its own browser with an empty profile, so the browser's storage starts empty. Exit 77 (a
skipped test for CTest) when there is no site or no chromium."""

import argparse
import gzip
import http.server
import json
import os
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SITE = None
PICTURES = None
SKIPPED = 77

EXPECTED_AFTER_WIN = {"currentLevelIndex": 1, "currentLevelToDisplay": 2, "levelIndicesToRepeat": []}
# What the page may weigh: script, wasm and content together (its timings are bench/web/run's).
TRANSFER_BUDGET_BYTES = 12 * 1000 * 1000


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def translate_path(self, path):
        if path.startswith("/pictures/"):
            return os.path.join(PICTURES, os.path.basename(path.split("?")[0]))
        return super().translate_path(path)


class Server:
    """A static server on 127.0.0.1 for the site, with the README pictures under /pictures/."""

    def __init__(self):
        def handler(*args, **kwargs):
            return QuietHandler(*args, directory=SITE, **kwargs)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/index.html{query}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def trace_lines(browser, start=0):
    out = []
    for _, text in browser.console[start:]:
        if text.startswith('{"frame"'):
            out.append(json.loads(text))
    return out


def stored_file(browser, path):
    """The text of `path` in the page's IndexedDB storage (emscripten's IDBFS), or None."""
    return browser.evaluate("""new Promise((resolve, reject) => {
        const open = indexedDB.open('/data');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
            const db = open.result;
            if (!db.objectStoreNames.contains('FILE_DATA')) { resolve(null); return; }
            const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(%s);
            get.onerror = () => reject(get.error);
            get.onsuccess = () => resolve(get.result && get.result.contents
                ? new TextDecoder().decode(get.result.contents) : null);
        };
    })""" % json.dumps(path))


def turn(start, heading):
    """The signed turn from `start` to `heading`, degrees in -180..180 (headings wrap at 360)."""
    return (heading - start + 180.0) % 360.0 - 180.0


def button_centre(line, name, view_height, ratio):
    """The centre, in CSS pixels from the top-left, of the button `name` of a trace line."""
    for button in line["buttons"]:
        if button["name"] == name or button["caption"] == name:
            x, y, w, h = button["rect"]
            return (x + w / 2) / ratio, (view_height - (y + h / 2)) / ratio
    return None


class PageCase(unittest.TestCase):
    flags = ()

    def setUp(self):
        self.server = Server()
        self.browser = cdp.Browser(self.flags)

    def tearDown(self):
        self.browser.close()
        self.server.close()

    def load(self, query, timeout=60):
        """Opens the page with `query` and waits until main has read the saved progress."""
        self.browser.navigate(self.server.url(query))
        found = self.browser.wait_console(lambda t: t.startswith("progress from /data/level.dat"), timeout)
        self.assertIsNotNone(found, "the page never read its progress:\n" + self.console_text())

    def wait_trace(self, predicate, timeout, what):
        deadline_index = self.browser.wait_console(
            lambda t: t.startswith('{"frame"') and predicate(json.loads(t)), timeout)
        self.assertIsNotNone(deadline_index, f"no trace line {what} in {timeout} s:\n" + self.console_text())
        return json.loads(self.browser.console[deadline_index][1])

    def wait_line(self, predicate, timeout, what):
        found = self.browser.wait_console(predicate, timeout)
        self.assertIsNotNone(found, f"no console line {what} in {timeout} s:\n" + self.console_text())
        return self.browser.console[found][1]

    def console_text(self, last=25):
        return "\n".join(t[:200] for _, t in self.browser.console[-last:])

    def canvas_height(self):
        return self.browser.evaluate("document.getElementById('canvas').height")


class MenuTest(PageCase):
    def test_the_menu_is_drawn_and_looks_like_the_desktop_one(self):
        # The desktop picture's own size, so that the two pictures show the same view.
        self.browser.phone(540, 960, 1)
        self.browser.navigate(self.server.url("?trace=1&seed=1&quality=high"))
        menu = self.wait_trace(lambda l: any(b["caption"] == "PLAY" for b in l["buttons"]), 30, "with PLAY")
        self.assertEqual(menu["phase"], "menu")
        self.assertEqual(menu["level"], 1)
        # The levels' navigation data is read as the content ships it, never built again at load.
        rebuilt = [t for _, t in self.browser.console if "/dataFile:" in t or "navigation" in t and "built" in t]
        self.assertEqual(rebuilt, [], "the page built navigation data the content ships")

        # Let the menu's entrance settle as the desktop picture did, then compare a downscaled difference.
        self.browser.pump(2.0)
        shot = self.browser.screenshot()
        difference = self.browser.evaluate("""(async () => {
            async function pixels(src) {
                const image = new Image();
                image.src = src;
                await image.decode();
                const c = document.createElement('canvas');
                c.width = 27; c.height = 48;
                const g = c.getContext('2d');
                g.imageSmoothingQuality = 'high';
                g.drawImage(image, 0, 0, c.width, c.height);
                return g.getImageData(0, 0, c.width, c.height).data;
            }
            const a = await pixels('data:image/png;base64,%s');
            const b = await pixels('/pictures/menu.png');
            let sum = 0;
            for (let i = 0; i < a.length; i += 4)
                for (let k = 0; k < 3; ++k) sum += Math.abs(a[i + k] - b[i + k]);
            return sum / (a.length / 4 * 3) / 255;
        })()""" % __import__("base64").b64encode(shot).decode())
        print(f"figure: mean colour difference from the desktop menu picture, downscaled to 27x48: "
              f"{difference:.3f}")
        self.assertLess(difference, 0.06)

    def test_the_drawing_buffer_follows_the_viewport_and_its_pixel_ratio(self):
        self.browser.phone(540, 960, 1)
        self.load("?seed=1")
        # Turned, resized and zoomed: each time the canvas fills the height, stays portrait, and its
        # drawing buffer has one pixel a device pixel.
        for width, height, ratio in ((540, 960, 1), (390, 844, 3), (844, 390, 3), (1280, 720, 1.5)):
            with self.subTest(viewport=(width, height, ratio)):
                self.browser.phone(width, height, ratio)
                self.browser.pump(0.5)
                size = self.browser.evaluate("""(() => { const c = document.getElementById('canvas');
                    const r = c.getBoundingClientRect();
                    return [c.width, c.height, r.width, r.height]; })()""")
                buffer_width, buffer_height, css_width, css_height = size
                self.assertEqual(css_height, height)
                self.assertLessEqual(css_width, min(width, height * 9 / 16) + 0.5)
                self.assertAlmostEqual(buffer_width, css_width * ratio, delta=1)
                self.assertAlmostEqual(buffer_height, css_height * ratio, delta=1)

    def test_the_transfer_is_within_its_budget(self):
        total = 0
        compressed = 0
        for name in ("index.html", "bulwark.js", "bulwark.wasm", "bulwark.data"):
            data = open(os.path.join(SITE, name), "rb").read()
            total += len(data)
            compressed += len(gzip.compress(data, 9))
        print(f"figure: transfer {total / 1e6:.2f} MB (gzip {compressed / 1e6:.2f} MB), budget "
              f"{TRANSFER_BUDGET_BYTES / 1e6:.0f} MB")
        self.assertLessEqual(total, TRANSFER_BUDGET_BYTES)


class TouchTest(PageCase):
    def test_a_tap_plays_and_a_finger_turns_the_character(self):
        ratio = 3
        self.browser.phone(390, 844, ratio)
        self.browser.navigate(self.server.url("?trace=1&seed=1&quality=low"))
        menu = self.wait_trace(lambda l: any(b["caption"] == "PLAY" for b in l["buttons"]), 30, "with PLAY")
        self.browser.pump(1.0)  # the button's entrance
        height = self.canvas_height()
        self.assertEqual(height, 844 * ratio, "the canvas does not fill the phone's viewport at its pixel ratio")
        last = trace_lines(self.browser)[-1]
        x, y = button_centre(last, "PLAY", height, ratio) or button_centre(menu, "PLAY", height, ratio)
        sound = "Object.values(AL.contexts).map(c => c.audioCtx.state)"
        self.assertEqual(self.browser.evaluate(sound), ["suspended"], "the sound ran before any touch")
        # The menu's music loop is already playing into the suspended context, waiting to be heard.
        playing = "Object.values(AL.contexts).map(c => Object.values(c.sources).filter(s => s.state === 0x1012).length)"
        self.assertGreaterEqual(self.browser.evaluate(playing)[0], 1, "no voice plays in the menu")
        self.browser.touch("touchStart", [(x, y, 1)])
        self.browser.pump(0.2)
        self.browser.touch("touchEnd", [])
        self.browser.pump(0.2)
        self.assertEqual(self.browser.evaluate(sound), ["running"], "the first touch did not start the sound")
        self.wait_trace(lambda l: l["phase"] == "walking", 20, "walking after the tap on PLAY")
        standing = self.wait_trace(lambda l: l["phase"] == "standing", 120, "standing at the first stop")
        start = standing["heading"]

        # One finger drags right; a second finger that comes down meanwhile and drags left is not the
        # pointer, so the heading follows the first finger only.
        self.browser.touch("touchStart", [(100, 500, 1)])
        self.browser.pump(0.2)
        mark = len(self.browser.console)
        for step in range(1, 11):
            points = [(100 + 10 * step, 500, 1)]
            if step >= 3:
                points.append((300 - 15 * step, 600, 2))
            self.browser.touch("touchMove", points)
            self.browser.pump(0.1)
        self.browser.touch("touchEnd", [])
        self.browser.pump(0.5)
        headings = [l["heading"] for l in trace_lines(self.browser, mark) if l["phase"] == "standing"]
        self.assertTrue(headings, "no standing frames during the drag:\n" + self.console_text())
        turned = max((turn(start, h) for h in headings), key=abs)
        print(f"figure: a 100 CSS px drag turned the heading from {start:.1f} by {turned:.1f} degrees")
        # A drag across the whole width turns a full circle: 100 of 390 px is about 92 degrees, one way.
        self.assertGreater(abs(turned), 40.0)


class MouseTest(PageCase):
    def test_a_click_plays_and_a_held_button_drag_turns_the_character(self):
        self.call_desktop_viewport()
        menu = self.wait_trace(lambda l: any(b["caption"] == "PLAY" for b in l["buttons"]), 30, "with PLAY")
        self.browser.pump(1.0)
        last = trace_lines(self.browser)[-1]
        x, y = button_centre(last, "PLAY", self.canvas_height(), 1) or button_centre(menu, "PLAY", 960, 1)
        self.browser.mouse("mousePressed", x, y)
        self.browser.pump(0.2)
        self.browser.mouse("mouseReleased", x, y)
        standing = self.wait_trace(lambda l: l["phase"] == "standing", 120, "standing at the first stop")
        self.browser.mouse("mousePressed", 200, 500)
        self.browser.pump(0.2)
        mark = len(self.browser.console)
        for step in range(1, 6):
            self.browser.mouse("mouseMoved", 200 - 20 * step, 500)
            self.browser.pump(0.1)
        self.browser.mouse("mouseReleased", 100, 500)
        self.browser.pump(0.5)
        headings = [l["heading"] for l in trace_lines(self.browser, mark) if l["phase"] == "standing"]
        self.assertTrue(headings, "no standing frames during the drag:\n" + self.console_text())
        # 100 of 540 px to the left: about 67 degrees the other way from a finger's drag to the right.
        self.assertLess(min(turn(standing["heading"], h) for h in headings), -30.0)

    def call_desktop_viewport(self):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=540, height=960, deviceScaleFactor=1,
                          mobile=False)
        self.browser.navigate(self.server.url("?trace=1&seed=1&quality=low"))


class PauseTest(PageCase):
    def test_a_hidden_page_pauses_the_game_and_a_shown_one_goes_on(self):
        self.browser.phone(540, 960, 1)
        self.load("?trace=1&seed=1")
        self.wait_trace(lambda l: l["timeScale"] == 1.0 and l["frame"] > 3, 30, "running")

        def page_hidden(hidden):
            # As the browser does when the tab is switched or the phone locked.
            self.browser.evaluate("""
                Object.defineProperty(document, 'hidden', {value: %s, configurable: true});
                Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));""" % (
                "true" if hidden else "false", "hidden" if hidden else "visible"))

        page_hidden(True)
        mark = len(self.browser.console)
        self.wait_trace(lambda l: l["timeScale"] == 0.0, 10, "paused after the page was hidden")
        page_hidden(False)
        self.wait_trace(lambda l: l["timeScale"] == 1.0 and len(self.browser.console) > mark, 10,
                        "going on after the page was shown")


class ProgressTest(PageCase):
    def test_a_won_level_is_kept_across_a_reload(self):
        self.browser.phone(540, 960, 1)
        self.load("?autoplay=win&levels=1&seed=1&quality=low")
        summary = self.wait_line(lambda t: "level played:" in t or "levels played:" in t, 600,
                                 "with the run's summary")
        self.assertIn("1 won", summary)
        self.wait_line(lambda t: t == "bulwark: saved data stored", 30, "saying the save reached the storage")
        self.assertEqual(json.loads(stored_file(self.browser, "/data/level.dat")), EXPECTED_AFTER_WIN)

        self.load("?trace=1&frames=20")
        menu = self.wait_trace(lambda l: l["phase"] == "menu", 30, "in the menu")
        self.assertEqual(menu["level"], 2, "the menu after the reload does not show LEVEL 2")

    def test_a_damaged_record_is_kept_aside_and_play_starts_from_new_progress(self):
        self.load("?frames=2")
        self.browser.evaluate("""new Promise((resolve, reject) => {
            FS.writeFile('/data/level.dat', '{"currentLevelIndex": tw');
            FS.syncfs(false, (err) => err ? reject(err) : resolve(true));
        })""")
        self.load("?trace=1&frames=20")
        menu = self.wait_trace(lambda l: l["phase"] == "menu", 30, "in the menu")
        self.assertEqual(menu["level"], 1)
        self.assertTrue(any("level.dat.bad" in t for _, t in self.browser.console),
                        "no line says where the damaged record went:\n" + self.console_text())
        self.wait_line(lambda t: t == "bulwark: saved data stored", 30, "saying the storage was written")
        self.assertEqual(stored_file(self.browser, "/data/level.dat.bad"), '{"currentLevelIndex": tw')


class EndOfRunTest(PageCase):
    def test_an_autopilot_run_steps_fixed_frames_and_ends_with_the_desktops_lines(self):
        self.browser.phone(540, 960, 1)
        self.load("?autoplay=win&frames=30&seed=1&quality=low&profile=1")
        # Fixed 1/60 s frames whatever the display's rate, as a headless desktop run steps them.
        self.wait_line(lambda t: t == "ran 30 frames (0.50 s of game time)", 60, "with the run's length")
        self.wait_line(lambda t: t.startswith("frame profile: "), 10, "with the frame profile's table")


class NoWebGl2Test(PageCase):
    def test_a_browser_without_webgl2_gets_the_message(self):
        self.browser.call("Page.addScriptToEvaluateOnNewDocument", source="""
            const original = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
            };""")
        self.browser.navigate(self.server.url())
        self.wait_line(lambda t: t == "bulwark: no WebGL 2", 30, "saying WebGL 2 is missing")
        text = self.browser.evaluate("document.getElementById('message').textContent")
        shown = self.browser.evaluate("getComputedStyle(document.getElementById('message')).display")
        self.assertIn("WebGL 2", text)
        self.assertEqual(shown, "block")
        self.assertFalse(self.browser.evaluate("'Module' in window && 'calledRun' in Module && Module.calledRun"))


def main():
    global SITE, PICTURES
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--pictures", required=True)
    args, rest = parser.parse_known_args()
    SITE = os.path.abspath(args.site)
    PICTURES = os.path.abspath(args.pictures)
    if not os.path.exists(os.path.join(SITE, "bulwark.wasm")):
        print(f"no page in {SITE}: build it with `make web`", file=sys.stderr)
        return SKIPPED
    if not cdp.find_chromium():
        print("no chromium on PATH (scripts/deps web installs it)", file=sys.stderr)
        return SKIPPED
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
