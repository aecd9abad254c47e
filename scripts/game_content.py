#!/usr/bin/env python3
"""Writes the game scene and its interface: the scene "Game Scene" (progress store, level manager,
cameras, light and sky, the in-game, success, fail and settings panels, the red flash, the confetti and
the flow wiring) and the interface's animation clips.

    python3 scripts/game_content.py [--content DIR]

The scene is written from here rather than by hand because its panels share one build (backdrop,
content, ribbon, button) and its references are easier to keep right in one place. Re-run the script
after changing it; the files it writes are plain authored content. The levels are written by
scripts/level_content.py.
"""

import argparse
import json
import os

from content_writer import COMBAT, call, ref, write

EVENTS = "assets/events/"
INTERFACE = "assets/interface/"

# Names the autopilot and the end-to-end tests find the interface by.
IN_GAME_PANEL = "In Game Panel"
SUCCESS_PANEL = "Success Panel"
FAIL_PANEL = "Fail Panel"
SETTINGS_PANEL = "Settings Panel"
PAUSE_PANEL = "Pause Panel"
HUD = "HUD"
HINT = "Drag Hint"
FEEL = "Game Feel"
CANVAS = "Canvas"
FLOW = "Game Flow"
LEVEL_MANAGER = "Level Manager"
SOUNDS = "Game Sounds"

AUTHORED_LEVELS = 5
REPEATABLE_LEVELS = 5

WHITE = [1, 1, 1, 1]
INK = [0.13, 0.15, 0.24, 1]
GREEN = [0.2, 0.74, 0.36, 1]
GREEN_SHADE = [0.1, 0.48, 0.22, 1]
ORANGE = [1.0, 0.56, 0.12, 1]
ORANGE_SHADE = [0.72, 0.33, 0.05, 1]
BLUE = [0.24, 0.52, 0.95, 1]
BLUE_SHADE = [0.13, 0.3, 0.66, 1]
GOLD = [1.0, 0.8, 0.18, 1]


def event(name):
    return {"asset": EVENTS + name + ".asset.json"}


# ------------------------------------------------------------------ interface building blocks


def tap():
    """The button tap, played by the scene's sounds."""
    return call(ref(SOUNDS, "Sound"), "PlayOneShot", {"asset": "assets/audio/Button Tap.asset.json"})


def rect(anchor_min=(0.5, 0.5), anchor_max=None, position=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
         "anchoredPosition": list(position), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def element(name, components, children=None, active=True):
    node = {"name": name}
    if not active:
        node["active"] = False
    node["components"] = components
    if children:
        node["children"] = children
    return node


def label(name, text, size, color=WHITE, place=None, alignment=None):
    text_label = {"type": "TextLabel", "text": text, "fontSize": size, "color": color}
    if alignment:
        text_label["alignment"] = alignment
    return element(name, [place or stretch(), text_label])


def image(color, shape=None, radius=None, sprite=None, raycast=None):
    img = {"type": "Image", "color": color}
    if sprite:
        img["sprite"] = {"asset": INTERFACE + sprite + ".asset.json"}
    if shape:
        img["shape"] = shape
    if radius is not None:
        img["cornerRadius"] = radius
    if raycast is not None:
        img["raycastTarget"] = raycast
    return img


def button(name, caption, color, shade, place, on_click, caption_size=96):
    """A rounded button with a darker lip under it (drawn first, a little lower) and a caption."""
    body = element(name, [
        place,
        image(color, "RoundedRectangle", place["sizeDelta"][1] / 2),
        {"type": "Button", "onClick": on_click},
    ], [label("Caption", caption, caption_size)])
    lip_place = dict(place, anchoredPosition=[place["anchoredPosition"][0], place["anchoredPosition"][1] - 14])
    lip = element(name + " Lip", [lip_place, image(shade, "RoundedRectangle", place["sizeDelta"][1] / 2,
                                                   raycast=False)])
    return [lip, body]


def panel(name, children, active, backdrop=None):
    """A full-screen panel that is its own screen: it fades and pops in whenever it is switched on and
    fades out on Hide. Its pieces sit under "Content", which the clips scale."""
    path = CANVAS + "/" + name
    kids = []
    if backdrop:
        kids.append(element("Backdrop", [stretch(), image(backdrop)]))
    kids.append(element("Content", [stretch()], children))
    return element(name, [
        stretch(),
        {"type": "InterfaceGroup", "alpha": 0},
        {"type": "Animator", "controller": {"asset": INTERFACE + "Panel Screen.asset.json"}, "unscaledTime": True},
        {"type": "PanelScreen", "_parentPanel": ref(path, "RectTransform"), "_animator": ref(path, "Animator"),
         "_group": ref(path, "InterfaceGroup")},
    ], kids, active)


def ribbon(name, label_name, text, color, shade, y):
    """A banner: a wide rounded ribbon with a darker back and the text the level manager writes."""
    return [
        element(name + " Back", [rect(position=(0, y - 12), size=(1000, 210)),
                                 image(shade, "RoundedRectangle", 60, raycast=False)]),
        element(name, [rect(position=(0, y), size=(1000, 210)), image(color, "RoundedRectangle", 60, raycast=False)],
                [label(label_name, text, 84)]),
    ]


# ------------------------------------------------------------------ the panels


def in_game_panel():
    title = element("Title", [
        rect((0.5, 1), position=(0, -300), size=(1040, 240)),
        {"type": "RichTextLabel", "text": "BULWARK", "fontSize": 170, "color": GOLD, "outline": True,
         "outlineWidth": 12, "outlineColor": [0.16, 0.12, 0.28, 1]},
    ])
    level = element("Level Badge", [rect((0.5, 1), position=(0, -500), size=(440, 120)),
                                    image([0.08, 0.1, 0.2, 0.45], "RoundedRectangle", 60, raycast=False)],
                    [label("Level Label", "LEVEL 1", 70)])
    settings = element("SETTINGS", [
        rect((1, 1), position=(-110, -110), size=(150, 150)),
        image([0.08, 0.1, 0.2, 0.45], "RoundedRectangle", 44),
        {"type": "Button", "onClick": [call(ref(CANVAS + "/" + SETTINGS_PANEL, "PanelScreen"), "Show"), tap()]},
    ], [element("Icon", [rect(size=(104, 104)), image(WHITE, sprite="Gear Sprite", raycast=False)])])
    play = button("PLAY", "PLAY", GREEN, GREEN_SHADE, rect((0.5, 0), position=(0, 330), size=(660, 210)),
                  [call(ref(FLOW), "UImanager.PlayButton"), call(ref(FLOW), "CameraController.FocusGameCamera"), tap()],
                  caption_size=110)
    # The play button breathes so the eye finds it.
    play[1]["components"].append({"type": "Animator", "controller": {"asset": INTERFACE + "Pulse.asset.json"},
                                  "unscaledTime": True})
    return panel(IN_GAME_PANEL, [title, level, settings] + play, active=True)


def drag_hint():
    """The first-touch hint, brought in at the first stop of the first level when its enemies start walking
    (FirstStopHint): a hand that traces the figure of eight (a 1:2 Lissajous curve of the same size as the
    picture) and a pulsing line of text on a dark backing, until the first press anywhere."""
    hint_path = CANVAS + "/" + HINT + "/"
    components = [rect(position=(0, -360), size=(640, 420))]
    if COMBAT:
        # The picture is 512 x 256 pixels with the figure 215 by 100 of them; drawn 560 wide.
        components.append({"type": "HandGesture", "_dragText": ref(hint_path + "Text Backing/Drag Text", "TextLabel"),
                           "_handImage": ref(hint_path + "Hand", "Image"), "_radiusCos": 235,
                           "_radiusSin": 109, "_rateCos": 2.2, "_rateSin": 4.4, "_offset": [0, 0],
                           "_infinityImage": ref(hint_path + "Infinity", "Image")})
    return element(HINT, components, [
        element("Infinity", [rect(size=(560, 280)), image([1, 1, 1, 0.85], sprite="Infinity Sprite", raycast=False)]),
        element("Hand", [rect(size=(200, 200), pivot=(0.47, 0.93)),
                         image(WHITE, sprite="Hand Sprite", raycast=False)]),
        element("Text Backing", [rect((0.5, 0), position=(0, -40), size=(900, 110)),
                                 image([0.04, 0.05, 0.12, 0.72], "RoundedRectangle", 55, raycast=False)],
                [label("Drag Text", "DRAG TO TURN YOUR SHIELD", 54)]),
    ], active=False)


def hud():
    """The interface during play (CombatHud): the level's name, a bar of the enemies still standing, the
    hits taken, a pause button; a red edge that flashes at each hit; the stars at the win."""
    path = CANVAS + "/" + HUD + "/"
    dark = [0.05, 0.06, 0.14, 0.55]
    # The bar sits between the level pill (which ends 340 units from the left edge) and the pause button,
    # anchored to the left so that it clears both on the narrowest phones too (about 965 units wide).
    bar_width = 380
    bar_left = 360
    pause = element("Pause Button", [
        rect((1, 1), position=(-100, -100), size=(130, 130)),
        image(dark, "RoundedRectangle", 40),
        {"type": "Button", "onClick": [call(ref(FLOW), "PauseControl.Pause"),
                                       call(ref(CANVAS + "/" + PAUSE_PANEL, "PanelScreen"), "Show"), tap()]},
    ], [element("Bar L", [rect(position=(-18, 0), size=(20, 62)), image(WHITE, "RoundedRectangle", 6, raycast=False)]),
        element("Bar R", [rect(position=(18, 0), size=(20, 62)), image(WHITE, "RoundedRectangle", 6, raycast=False)])])
    items = element("Items", [stretch()], [
        element("Level Pill", [rect((0, 1), position=(190, -100), size=(300, 110)),
                               image(dark, "RoundedRectangle", 55, raycast=False)],
                [label("HUD Level", "LEVEL 1", 56)]),
        element("Hits Pill", [rect((0, 1), position=(190, -225), size=(300, 90)),
                              image([0.45, 0.06, 0.1, 0.6], "RoundedRectangle", 45, raycast=False)],
                [label("Hits", "HITS 0", 46)]),
        element("Progress", [rect((0, 1), position=(bar_left + (bar_width + 24) / 2, -100), size=(bar_width + 24, 58)),
                             image(dark, "RoundedRectangle", 29, raycast=False)], [
            element("Fill", [rect((0, 0.5), position=(12, 0), size=(bar_width, 34), pivot=(0, 0.5)),
                             image([1.0, 0.4, 0.18, 1], "RoundedRectangle", 17, raycast=False)]),
            label("Caption", "ENEMIES", 30, [1, 1, 1, 0.9], rect((0.5, 0), position=(0, -26), size=(400, 44))),
        ]),
        pause,
    ], active=False)
    stars = [ref(CANVAS + "/" + SUCCESS_PANEL + "/Content/Star %d" % n, "Image") for n in (1, 2, 3)]
    return element(HUD, [stretch(), {
        "type": "CombatHud", "gameCam": ref("GameCam", "VirtualCamera"), "items": ref(path + "Items"),
        "hiddenWhile": [ref(CANVAS + "/" + IN_GAME_PANEL), ref(CANVAS + "/" + SUCCESS_PANEL),
                        ref(CANVAS + "/" + FAIL_PANEL)],
        "levelSource": ref(CANVAS + "/" + IN_GAME_PANEL + "/Content/Level Badge/Level Label", "TextLabel"),
        "levelLabel": ref(path + "Items/Level Pill/HUD Level", "TextLabel"),
        "barFill": ref(path + "Items/Progress/Fill", "RectTransform"), "barWidth": bar_width,
        "hitsLabel": ref(path + "Items/Hits Pill/Hits", "TextLabel"),
        "vignette": ref(CANVAS + "/Vignette", "InterfaceGroup"),
        "successPanel": ref(CANVAS + "/" + SUCCESS_PANEL), "stars": stars, "parSeconds": 40, "starInterval": 0.12,
        "onStar": [call(ref(SOUNDS, "Sound"), "PlayOneShot", {"asset": "assets/audio/Star.asset.json"})],
    }], [items])


def vignette():
    """A red edge round the screen, in two soft steps, faded in and out by the HUD at each hit."""
    red = [0.9, 0.05, 0.05, 0.55]
    soft = [0.9, 0.05, 0.05, 0.25]
    edges = []
    for name, lo, hi, pos, size in (("Top", (0, 1), (1, 1), (0, -45), (0, 90)), ("Bottom", (0, 0), (1, 0), (0, 45), (0, 90)),
                                    ("Left", (0, 0), (0, 1), (45, 0), (90, 0)), ("Right", (1, 0), (1, 1), (-45, 0), (90, 0))):
        edges.append(element(name, [rect(lo, hi, pos, size), image(red, raycast=False)]))
        inner = (pos[0] * 3, pos[1] * 3)
        edges.append(element(name + " Soft", [rect(lo, hi, inner, (size[0] * 2 if size[0] else 0, size[1] * 2 if size[1] else 0)),
                                             image(soft, raycast=False)]))
    return element("Vignette", [stretch(), {"type": "InterfaceGroup", "alpha": 0}], edges)


def pause_panel():
    path = CANVAS + "/" + PAUSE_PANEL
    resume = button("RESUME", "RESUME", GREEN, GREEN_SHADE, rect(position=(0, 40), size=(560, 170)),
                    [call(ref(path, "PanelScreen"), "Hide"), call(ref(FLOW), "PauseControl.Resume"), tap()],
                    caption_size=80)
    settings = button("SETTINGS", "SETTINGS", BLUE, BLUE_SHADE, rect(position=(0, -180), size=(560, 150)),
                      [call(ref(CANVAS + "/" + SETTINGS_PANEL, "PanelScreen"), "Show"), tap()], caption_size=70)
    card_node = element("Card", [rect(size=(760, 640)), image([0.97, 0.97, 1.0, 1], "RoundedRectangle", 60)], [
        label("Title", "PAUSED", 90, INK, rect((0.5, 1), position=(0, -100), size=(700, 120))),
    ] + resume + settings)
    return panel(PAUSE_PANEL, [card_node], active=False, backdrop=[0.02, 0.03, 0.08, 0.6])


def outcome_panel(name, ribbon_name, label_name, text, color, shade, backdrop, button_name, on_click, stars,
                  reason=None):
    pieces = []
    if reason:
        pieces.append(element("Reason Back", [rect(position=(0, -10), size=(820, 120)),
                                              image([0.04, 0.05, 0.12, 0.8], "RoundedRectangle", 60, raycast=False)],
                              [label("Reason", reason, 56)]))
    if stars:
        for n, (x, y, s) in enumerate(((-250, 470, 170), (0, 520, 230), (250, 470, 170)), 1):
            pieces.append(element("Star %d" % n, [rect(position=(x, y), size=(s, s)),
                                           image(GOLD, sprite="Star Sprite", raycast=False)]))
    pieces += ribbon(ribbon_name, label_name, text, color, shade, 220)
    pieces += button(button_name, button_name, GREEN if stars else ORANGE, GREEN_SHADE if stars else ORANGE_SHADE,
                     rect(position=(0, -380), size=(600, 200)), on_click)
    return panel(name, pieces, active=False, backdrop=backdrop)


def success_panel():
    screen = ref(CANVAS + "/" + SUCCESS_PANEL, "PanelScreen")
    return outcome_panel(SUCCESS_PANEL, "Win Ribbon", "Win Banner", "LEVEL 1 COMPLETED!", [0.16, 0.6, 0.95, 1],
                         [0.08, 0.34, 0.66, 1], [0.04, 0.07, 0.16, 0.5], "NEXT", [
                             call(screen, "Hide"),
                             call(ref(LEVEL_MANAGER), "LevelManager.LevelCompleted"),
                             call(ref(FLOW), "UImanager._ShowInGamePanel"),
                             call(ref(FLOW), "CameraController.FocusUIcamera"),
                             tap(),
                         ], stars=True)


def fail_panel():
    screen = ref(CANVAS + "/" + FAIL_PANEL, "PanelScreen")
    return outcome_panel(FAIL_PANEL, "Fail Ribbon", "Fail Banner", "LEVEL 1 FAILED!", [0.88, 0.2, 0.24, 1],
                         [0.58, 0.08, 0.12, 1], [0.03, 0.04, 0.1, 0.62], "RETRY", [
                             call(screen, "Hide"),
                             call(ref(LEVEL_MANAGER), "LevelManager.RestartGame"),
                             call(ref(FLOW), "UImanager._ShowInGamePanel"),
                             call(ref(FLOW), "CameraController.FocusUIcamera"),
                             tap(),
                         ], stars=False, reason="AN ENEMY GOT THROUGH")


def switch_row(name, label_text, preference, y):
    """A settings row: the switch's name, its state ("ON"/"OFF") and the switch itself, a track with a
    sliding knob that flips the stored preference when pressed."""
    row_path = CANVAS + "/" + SETTINGS_PANEL + "/Content/Card/" + name + " Row/"
    switch = element(name + " Switch", [
        rect((1, 0.5), position=(-150, 0), size=(190, 100)),
        image([0.25, 0.75, 0.35, 1], "RoundedRectangle", 50),
        {"type": "Button", "onClick": [call(ref(row_path + name + " Switch"), "PreferenceToggle.Toggle"), tap()]},
        {"type": "PreferenceToggle", "preference": preference, "defaultValue": 1,
         "label": ref(row_path + "State", "TextLabel"), "indicator": ref(row_path + name + " Switch", "Image"),
         "knob": ref(row_path + name + " Switch/Knob", "RectTransform"), "knobOn": [45, 0], "knobOff": [-45, 0]},
    ], [element("Knob", [rect(position=(45, 0), size=(84, 84)), image(WHITE, "RoundedRectangle", 42, raycast=False)])])
    return element(name + " Row", [rect(position=(0, y), size=(740, 140))], [
        label("Name", label_text, 64, INK, rect((0, 0.5), position=(210, 0), size=(400, 100)), "MiddleLeft"),
        label("State", "ON", 52, [0.45, 0.47, 0.55, 1], rect((1, 0.5), position=(-330, 0), size=(140, 100))),
        switch,
    ])


def quality_row(y):
    """The drawing quality: a button that steps low, medium, high (QualityChoice) and shows the choice."""
    row_path = CANVAS + "/" + SETTINGS_PANEL + "/Content/Card/Quality Row/"
    choice = element("Quality Switch", [
        rect((1, 0.5), position=(-200, 0), size=(290, 100)),
        image(BLUE, "RoundedRectangle", 50),
        {"type": "Button", "onClick": [call(ref(row_path + "Quality Switch"), "QualityChoice.Next"), tap()]},
        {"type": "QualityChoice", "label": ref(row_path + "Quality Switch/State", "TextLabel")},
    ], [label("State", "MEDIUM", 48)])
    return element("Quality Row", [rect(position=(0, y), size=(740, 140))], [
        label("Name", "QUALITY", 64, INK, rect((0, 0.5), position=(210, 0), size=(400, 100)), "MiddleLeft"),
        choice,
    ])


def settings_panel():
    path = CANVAS + "/" + SETTINGS_PANEL
    close = button("CLOSE", "CLOSE", BLUE, BLUE_SHADE, rect((0.5, 0), position=(0, 110), size=(420, 150)),
                   [call(ref(path, "PanelScreen"), "Hide"), tap()], caption_size=72)
    # Haptics are read by the haptics manager, sound and music by the audio system, each time they play.
    # The card reaches further down than before for the quality row; the switches stay where they were.
    rows = [switch_row("Haptics", "HAPTICS", "haptic", 210), switch_row("Sound", "SOUND", "sound", 70),
            switch_row("Music", "MUSIC", "music", -70), quality_row(-210)]
    card_node = element("Card", [rect(position=(0, -60), size=(860, 1020)), image([0.97, 0.97, 1.0, 1], "RoundedRectangle", 60)], [
        label("Title", "SETTINGS", 84, INK, rect((0.5, 1), position=(0, -100), size=(700, 120))),
    ] + rows + close)
    return panel(SETTINGS_PANEL, [card_node], active=False, backdrop=[0.02, 0.03, 0.08, 0.6])


def canvas():
    red = element("RedPanel", [stretch(), image([1, 0, 0, 0], raycast=False)])
    return element(CANVAS, [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1080, 1920]}],
                   [red, vignette(), drag_hint(), hud(), in_game_panel(), success_panel(), fail_panel(),
                    pause_panel(), settings_panel()])


# ------------------------------------------------------------------ the world around the levels


def render_settings():
    return element("Render Settings", [{
        "type": "RenderSettingsComponent",
        "settings": {
            "skyTop": [0.26, 0.5, 0.9, 1], "skyHorizon": [0.78, 0.89, 1.0, 1], "skyGround": [0.78, 0.89, 1.0, 1],
            "ambientSky": [0.5, 0.54, 0.64, 1], "ambientGround": [0.32, 0.3, 0.28, 1],
            "fog": True, "fogColor": [0.78, 0.89, 1.0, 1], "fogStart": 30, "fogEnd": 95,
            "shadowDistance": 45, "shadowMapSize": 2048, "cameraBlendSeconds": 0.8,
        },
    }])


def confetti():
    """The win's confetti, held in front of the main camera so it falls through the view wherever the
    level stands."""
    return {
        "name": "Confetti", "tag": "Confetti", "transform": {"position": [0, 1.0, 10]},
        "components": [{
            "type": "ParticleSystem",
            "main": {"duration": 1.2, "loop": False, "playOnAwake": False, "startLifetime": {"min": 2.5, "max": 3.5},
                     "startSpeed": {"min": 7, "max": 12}, "startSize": {"min": 0.09, "max": 0.15},
                     "startRotation": {"min": 0, "max": 360},
                     "startColor": {"palette": [[1.0, 0.25, 0.35, 1], [1.0, 0.8, 0.1, 1], [0.2, 0.75, 1.0, 1],
                                                [0.35, 0.9, 0.35, 1], [0.85, 0.4, 1.0, 1], [1, 1, 1, 1]]},
                     "gravityModifier": 0.35, "maxParticles": 500},
            "emission": {"enabled": True, "rateOverTime": 80, "bursts": [{"time": 0, "count": 120}]},
            "shape": {"kind": "Cone", "radius": 2.0, "angle": 30},
            "look": {"blend": "Alpha", "sprite": "Square", "aspect": 0.55, "endSize": 1, "endColor": [1, 1, 1, 0.6],
                     "spin": {"min": 90, "max": 360}, "drag": 1.6, "tumble": {"min": 0.8, "max": 2.0}},
        }],
    }


def cameras():
    return [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 400,
                         "clearFlags": "Sky"}, {"type": "SoundListener"},
                        # Shield strikes shake the view a little (the deflection effect calls it).
                        {"type": "CameraShake", "strength": 0.08, "angle": 0.6, "duration": 0.25}],
         "children": [confetti()]},
        # Behind and above the player, looking down the path.
        # Low enough that the character stands in the lower third and the enemies fill the middle; it comes in
        # while the character stands at a stop.
        {"name": "GameCam", "transform": {"rotation": [18, 0, 0]},
         "components": [{"type": "VirtualCamera", "priority": 10, "followOffset": [0, 5.2, -7.5],
                         "followSpace": "World", "damping": [0.35, 0.35, 0.35], "fieldOfView": 55},
                        {"type": "StopPushIn", "walkOffset": [0, 5.2, -7.5], "stopOffset": [0, 4.4, -6.2],
                         "seconds": 0.6}]},
        # The menu view: in front of the character, a little to its right, looking back at it.
        {"name": "UIcam", "transform": {"rotation": [16, 203, 0]},
         "components": [{"type": "VirtualCamera", "priority": 11, "followOffset": [2.9, 3.3, 6.9],
                         "followSpace": "World", "damping": [0.3, 0.3, 0.3], "fieldOfView": 42}]},
    ]


def flow():
    """The outcome wiring: the panels, the cameras, the win and the loss."""
    return element(FLOW, [
        {"type": "UImanager", "inGamePanel": ref(CANVAS + "/" + IN_GAME_PANEL),
         "successGamePanel": ref(CANVAS + "/" + SUCCESS_PANEL), "FailPanel": ref(CANVAS + "/" + FAIL_PANEL),
         "gameEvent": event("Play")},
        {"type": "GameController", "successPanel": ref(CANVAS + "/" + SUCCESS_PANEL)},
        {"type": "CameraController", "gameCam": ref("GameCam", "VirtualCamera"), "uiCam": ref("UIcam", "VirtualCamera")},
        {"type": "PauseControl"},
        {"type": "FinishLineTouchGameEventListener", "_event": event("Finish Line Touch"),
         "Response": [call(ref(FLOW), "GameController.GameFinish")]},
        {"type": "GameEventListener", "_event": event("Level Failed"),
         "Response": [call(ref(FLOW), "UImanager._ShowFailPanel")]},
    ], [
        # A new playing level: both cameras jump to its player instead of flying there.
        element("Level Ready Listener", [{"type": "GameEventListener", "_event": event("Level Ready"), "Response": [
            call(ref("GameCam", "VirtualCamera"), "SnapToTarget"), call(ref("UIcam", "VirtualCamera"), "SnapToTarget")]}]),
        # After the win the camera comes round to the front of the character, under the confetti.
        element("Win Camera Listener", [{"type": "FinishLineTouchGameEventListener",
                                         "_event": event("Finish Line Touch"), "_delay": 0.6,
                                         "Response": [call(ref(FLOW), "CameraController.FocusUIcamera")]}]),
    ])


def game_feel():
    """What the fight looks and feels like beside its rules: the aim marker, the hit-stop, the enemies' tell
    before a shot, the fail zones' danger (with its sting) and the cue that brings the drag hint in."""
    return element(FEEL, [
        {"type": "AimMarker"},
        {"type": "HitStop"},
        {"type": "EnemyTell"},
        {"type": "DangerView", "onCross": [call(ref(SOUNDS, "Sound"), "PlayOneShot",
                                                {"asset": "assets/audio/Sting.asset.json"})]},
        {"type": "FirstStopHint", "hint": ref(CANVAS + "/" + HINT), "gameCam": ref("GameCam", "VirtualCamera"),
         "levelLabel": ref(CANVAS + "/" + IN_GAME_PANEL + "/Content/Level Badge/Level Label", "TextLabel"),
         "levelText": "LEVEL 1",
         "hiddenBy": [ref(CANVAS + "/" + SUCCESS_PANEL), ref(CANVAS + "/" + FAIL_PANEL)]},
    ])


def level_manager():
    def level(kind, n):
        return {"asset": "assets/levels/%s %d.asset.json" % (kind, n)}

    p = CANVAS + "/"
    return element(LEVEL_MANAGER, [{
        "type": "LevelManager",
        "allLevels": [level("Level", n) for n in range(1, AUTHORED_LEVELS + 1)],
        "levelsToRepeatAfterCompletion": [level("Bonus Level", n) for n in range(1, REPEATABLE_LEVELS + 1)],
        "GameCam": ref("GameCam", "VirtualCamera"), "UIcam": ref("UIcam", "VirtualCamera"),
        "gameEvent": event("Level Ready"), "gameRestartGameEvent": event("Restart"),
        "levelT": ref(p + IN_GAME_PANEL + "/Content/Level Badge/Level Label", "TextLabel"),
        "bannerTwin": ref(p + SUCCESS_PANEL + "/Content/Win Ribbon/Win Banner", "TextLabel"),
        "bannerTfail": ref(p + FAIL_PANEL + "/Content/Fail Ribbon/Fail Banner", "TextLabel"),
    }])


def game_scene():
    return {"objects": [
        # The progress store comes first: the level manager reads it when it is created.
        element("LevelDataManager", [{"type": "LevelDataManager"}]),
        render_settings(),
        {"name": "Sun", "transform": {"rotation": [52, -32, 0]},
         "components": [{"type": "Light", "color": [1.0, 0.96, 0.9, 1], "intensity": 1.05, "shadows": True,
                         "shadowStrength": 0.65}]},
    ] + cameras() + [
        element("EventSystem", [{"type": "EventSystem"}]),
        canvas(),
        flow(),
        # Music and the outcome sounds, answering the channels.
        {"template": "assets/audio/Game Sounds.template.json", "name": SOUNDS},
        game_feel(),
        level_manager(),
    ]}


# ------------------------------------------------------------------ the interface's clips


def clip(length, curves, events=(), loop=False):
    c = {"type": "AnimationClip", "length": length}
    if loop:
        c["loop"] = True
    c["curves"] = curves
    if events:
        c["events"] = list(events)
    return c


def curve(path, prop, keys, interpolation="Linear"):
    return {"path": path, "property": prop, "interpolation": interpolation,
            "keys": [{"time": t, "value": v} for t, v in keys]}


def interface_assets(root):
    # Show: the panel fades in while its content pops past full size and settles; then SetShown.
    write(root, INTERFACE + "Panel Show.asset.json", clip(0.32, [
        curve("", "GroupAlpha", [(0, 0), (0.18, 1)]),
        curve("Content", "LocalScale", [(0, [0.82, 0.82, 1]), (0.2, [1.05, 1.05, 1]), (0.32, [1, 1, 1])], "Smooth"),
    ], [{"time": 0.32, "call": "SetShown"}]))
    # Hide: a quick fade with the content shrinking a little; then SetHidden switches the panel off.
    write(root, INTERFACE + "Panel Hide.asset.json", clip(0.2, [
        curve("", "GroupAlpha", [(0, 1), (0.2, 0)]),
        curve("Content", "LocalScale", [(0, [1, 1, 1]), (0.2, [0.9, 0.9, 1])], "Smooth"),
    ], [{"time": 0.2, "call": "SetHidden"}]))
    write(root, INTERFACE + "Panel Screen.asset.json", {
        "type": "AnimatorController",
        "parameters": [{"name": "Showing", "kind": "Trigger"}, {"name": "Hiding", "kind": "Trigger"}],
        "defaultState": "Rest",
        "states": [{"name": "Rest"},
                   {"name": "Show", "clip": {"asset": INTERFACE + "Panel Show.asset.json"}},
                   {"name": "Hide", "clip": {"asset": INTERFACE + "Panel Hide.asset.json"}}],
        "transitions": [
            {"anyState": True, "to": "Show", "canTransitionToSelf": True,
             "conditions": [{"parameter": "Showing", "test": "Set"}]},
            {"anyState": True, "to": "Hide", "canTransitionToSelf": True,
             "conditions": [{"parameter": "Hiding", "test": "Set"}]},
        ],
    })
    write(root, INTERFACE + "Pulse Clip.asset.json", clip(1.4, [
        curve("", "LocalScale", [(0, [1, 1, 1]), (0.7, [1.06, 1.06, 1]), (1.4, [1, 1, 1])], "Smooth"),
    ], loop=True))
    write(root, INTERFACE + "Pulse.asset.json", {
        "type": "AnimatorController", "defaultState": "Pulse",
        "states": [{"name": "Pulse", "clip": {"asset": INTERFACE + "Pulse Clip.asset.json"}}],
    })
    for sprite in ("Hand", "Infinity", "Gear", "Star"):
        write(root, INTERFACE + sprite + " Sprite.asset.json", {"type": "Sprite", "file": "sprites/" + sprite + ".png"})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    args = parser.parse_args()
    interface_assets(args.content)
    write(args.content, "scenes/Game Scene.scene.json", game_scene())


if __name__ == "__main__":
    main()
