#!/usr/bin/env python3
"""Writes assets/UI/GameCanvas.json: the in-game canvas with every panel and widget.

The canvas is authored for a 1080x1920 portrait reference and scaled by the engine (match 0.5),
so every element is pinned to the edge or centre it belongs to. Text is at least 48 canvas
units (14 CSS px on the smallest phone, 320x568 pt) and buttons at least 130 units (44 pt).

    python3 tools/layout/game_canvas.py     # rewrites the prefab (stable, pretty-printed)
"""
import json
import os

INK = "#3A2F6B"
WHITE = "#FFFFFF"
PINK = "#D42A55"  # deep enough for white text (4.8:1)
GREEN = "#3CCB6B"
GREEN_DEEP = "#16804A"  # white text on it 4.9:1
BLUE = "#2767C9"  # white text on it 5.4:1
PURPLE = "#7B6CF6"
GOLD = "#FFC83D"
ORANGE = "#FF8C42"
LILAC = "#ECE8FC"
KNOB_OFF = "#9C95C4"  # the off knob's grey rim
TRACK = "#5B4BC4"  # the toggles' track: white marks on it 6.5:1
DIM = [0.1, 0.08, 0.22, 0.62]
BACKDROP = [0.1, 0.08, 0.24, 0.93]  # the result screens: the run behind is a faint shape only
PLATE = [0.14, 0.11, 0.3, 0.78]  # under white text over the bright course
SHADE = [0.2, 0.18, 0.4, 0.45]
SHADOW = [0.18, 0.12, 0.42, 0.55]


def rect(anchor=(0.5, 0.5), size=(100, 100), pivot=None, stretch=None, ignore_safe=False):
    if stretch is not None:  # insets left, bottom, right, top
        l, b, r, t = stretch
        c = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
             "sizeDelta": [-(l + r), -(b + t)]}
    else:
        c = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
             "pivot": list(pivot if pivot else anchor), "sizeDelta": list(size)}
    if ignore_safe:
        c["ignoreSafeArea"] = True
    return c


def node(name, rt, components=(), children=(), pos=None, oid=None, active=True, stretch_pos=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if pos is not None:
        o["transform"] = {"position": [pos[0], pos[1], 0]}
    o["components"] = [rt] + list(components)
    if children:
        o["children"] = list(children)
    return o


def image(color, shape="Rect", raycast=False, **sprite):
    s = {"shape": shape}
    s.update(sprite)
    c = {"type": "UiImage", "color": color, "sprite": s}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, color=WHITE, align="Center", outline=False):
    c = {"type": "UiText", "text": value, "fontSize": size, "color": color, "raycastTarget": False, "align": align}
    if outline:  # a soft drop shadow keeps white text readable over the bright course
        c.update({"effect": "Shadow", "effectColor": SHADOW, "effectDistance": [0, -6]})
    return c


def button():
    return {"type": "UiButton", "pressedColor": [0.8, 0.8, 0.86, 1]}


def label(name, value, size, anchor=(0.5, 0.5), pos=(0, 0), box=(600, 100), color=WHITE, align="Center",
          outline=False, oid=None, pivot=None):
    return node(name, rect(anchor, box, pivot), [text(value, size, color, align, outline)], pos=pos, oid=oid)


def pill_button(name, oid, caption, anchor, pos, size, color, font=72, caption_id=None, icon=None):
    kids = []
    if icon:
        kids.append(node("Icon", rect((0, 0.5), (96, 96)), [image(WHITE, "Icon", icon=icon)], pos=(56, 0)))
        kids.append(label("Text", caption, font, (1, 0.5), (-64, 0), (size[0] - 200, size[1] - 40), oid=caption_id))
    else:
        kids.append(label("Text", caption, font, box=(size[0] - 40, size[1] - 30), oid=caption_id))
    return node(name, rect(anchor, size), [image(color, "RoundedRect", True, cornerRadius=size[1] / 2), button()],
                kids, pos=pos, oid=oid)


def round_button(name, oid, anchor, pos, size, color, icon=None, glyph=None, glyph_color=WHITE, pivot=None):
    kids = []
    if icon:
        kids.append(node("Icon", rect(size=(size * 0.64, size * 0.64)), [image(glyph_color, "Icon", icon=icon)]))
    if glyph:
        kids.append(label("Text", glyph, size * 0.62, box=(size, size), color=glyph_color))
    return node(name, rect(anchor, (size, size), pivot), [image(color, "Circle", True), button()], kids, pos=pos,
                oid=oid)


# --- the run's HUD ---------------------------------------------------------------------------
progress = node("GameProgress", rect((0.5, 1), (640, 110)), [
    {"type": "GameProgress", "progressObj": "#progress", "progressImg": "#progressFill", "levelTip": "#levelTip"}
], [
    node("Track", rect((0.5, 0.5), (540, 48)), [image([1, 1, 1, 0.6], "RoundedRect", cornerRadius=24)], [
        node("Fill", rect(stretch=(7, 7, 7, 7)), [
            dict(image(ORANGE, "RoundedRect", cornerRadius=17), fillMethod="Horizontal", fillAmount=0)
        ], oid="progressFill"),
    ], pos=(40, 0)),
    # A circle for short numbers, a pill growing leftwards for long ones (GameProgress fits it).
    node("Badge", rect((0, 0.5), (110, 110), pivot=(1, 0.5)), [image(PINK, "RoundedRect", cornerRadius=55)], [
        node("LevelTip", rect(stretch=(0, 0, 0, 0)), [text("1", 56)], oid="levelTip"),
    ], pos=(110, 0)),
], pos=(0, -336), oid="progress", active=False)

fuel = node("FuelProgress", rect((0, 0), (96, 460)), [
    {"type": "FuelProgress", "progress": "#fuelFill"}, {"type": "CanvasGroup", "alpha": 0}
], [
    node("Back", rect(stretch=(0, 0, 0, 0)), [image(SHADE, "RoundedRect", cornerRadius=48)]),
    node("FuelFill", rect(stretch=(14, 14, 14, 14)), [
        dict(image(GREEN, "RoundedRect", cornerRadius=34), fillMethod="Vertical", fillOrigin="Bottom", fillAmount=0)
    ], oid="fuelFill"),
    node("CaptionPlate", rect((0.5, 0), (150, 70), pivot=(0.5, 1)), [image(PLATE, "RoundedRect", cornerRadius=35)],
         pos=(0, -12)),
    label("Caption", "FUEL", 48, (0.5, 0), (0, -16), (200, 64), pivot=(0.5, 1)),
], pos=(40, 150), oid="fuel", active=False)

pulse_curve = {"keys": [{"time": 0, "value": 0}, {"time": 0.7, "value": 1}]}
# The guide pops in whenever it is shown (and again when START is pressed: the next step is a
# touch), its ring pulses and its dot slides from side to side: touch, then drag.
pop_curve = {"keys": [{"time": 0, "value": 0}, {"time": 0.18, "value": 1.15}, {"time": 0.3, "value": 1}]}
slide_curve = {"keys": [{"time": 0, "value": 0}, {"time": 0.9, "value": 1}]}
guide = node("GameGuide", rect((0.5, 0.655), (900, 330), pivot=(0.5, 0.5)), [
    {"type": "GameGuide"},
    {"type": "UIAnimation", "animationMode": "Once", "animationType": "LocalScale", "startVector3": [0.55, 0.55, 1],
     "targetVector3": [1, 1, 1], "unscaledTime": True, "animationCurveShow": pop_curve},
], [
    node("Ring", rect((0.5, 1), (180, 180)), [
        image(WHITE, "Ring", thickness=14),
        {"type": "UIAnimation", "animationMode": "PingPong", "animationType": "LocalScale",
         "startVector3": [1, 1, 1], "targetVector3": [1.22, 1.22, 1], "animationCurveShow": pulse_curve},
    ], [node("Dot", rect(size=(70, 70)), [
        image(WHITE, "Circle"),
        {"type": "UIAnimation", "animationMode": "PingPong", "animationType": "LocalPosition",
         "startVector3": [-150, 0, 0], "targetVector3": [150, 0, 0], "animationCurveShow": slide_curve},
    ])], pos=(0, 40)),
    node("Plate", rect((0.5, 0), (760, 170)), [image(PLATE, "RoundedRect", cornerRadius=85)], pos=(0, -14)),
    label("Text", "TOUCH TO START", 68, (0.5, 0), (0, 50), (900, 90), outline=True),
    label("Hint", "drag to steer", 48, (0.5, 0), (0, 0), (900, 60), outline=True),
], pos=(0, -127), oid="guide", active=False)  # above the rocket, over the course ahead

# The climb: how far the planet still is; at rest below it, "OUT OF FUEL" and how far short.
climb = node("ClimbGauge", rect((0.5, 1), (620, 220)), [image(PLATE, "RoundedRect", cornerRadius=60)], [
    label("Title", "PLANET", 64, (0.5, 1), (0, -24), (600, 90), oid="climbTitle"),
    label("Distance", "0 to go", 56, (0.5, 0), (0, 24), (600, 80), oid="climbDistance"),
], pos=(0, -230), oid="climb", active=False)

game_panel = node("GamePanel", rect(stretch=(0, 0, 0, 0)), [
    {"type": "UIGamePanel", "gameStartGuide": "#guide", "gameProgress": "#progress", "fuelProgress": "#fuel"},
    {"type": "ClimbGauge", "gauge": "#climb", "title": "#climbTitle", "distance": "#climbDistance"},
    {"type": "CanvasGroup"},
], [progress, fuel, guide, climb], oid="game")

# --- home ------------------------------------------------------------------------------------
home_panel = node("HomePanel", rect(stretch=(0, 0, 0, 0)), [
    {"type": "UIHomPanel", "levelText": "#levelText", "moneyText": "#moneyText", "gameStartBtn": "#startBtn",
     "settingBtn": "#settingBtn", "GMBtn": "#gmBtn"},
    {"type": "CanvasGroup"},
], [
    node("Header", rect((0.5, 1), (500, 120)), [image(PLATE, "RoundedRect", cornerRadius=60)], [
        node("LevelText", rect(stretch=(0, 0, 0, 0)), [text("Level 1", 88, outline=True)], oid="levelText"),
    ], pos=(0, -186), oid="homeHeader"),
    node("Money", rect((1, 1), (380, 104)), [image(PLATE, "RoundedRect", cornerRadius=52)], [
        node("Coin", rect((0, 0.5), (80, 80)), [image(GOLD, "Icon", icon="coin")], pos=(14, 0)),
        label("MoneyText", "0", 52, (1, 0.5), (-30, 0), (260, 84), align="Right", oid="moneyText"),
    ], pos=(-36, -54), oid="money"),
    round_button("SettingBtn", "settingBtn", (0, 1), (36, -40), 136, [1, 1, 1, 0.94], icon="gear",
                 glyph_color=INK),
    round_button("GMBtn", "gmBtn", (0, 1), (36, -196), 136, [1, 1, 1, 0.94], icon="bug", glyph_color=INK),
    # Above the rocket, which stands in the lowest fifth of the home view on every phone shape (a quarter
    # up is clear of it with 12 px to spare), and
    # below the guide on a landscape screen: pinned to a share of the height, not to the bottom.
    pill_button("StartBtn", "startBtn", "START", (0.5, 0.24), (0, 0), (640, 176), PINK, 88, icon="play"),
], oid="home")

# --- settings --------------------------------------------------------------------------------
knob_curve = {"keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}]}


def toggle_row(name, y, icon, caption, button_id, knob_id):
    knob = node("Knob", rect(size=(100, 100)), [
        image(WHITE, "Circle"),
        {"type": "UIAnimation", "animationMode": "Once", "animationType": "LocalPosition",
         "startVector3": [-53, 0, 0], "targetVector3": [53, 0, 0], "autoPlay": False, "unscaledTime": True,
         "animationCurveShow": knob_curve},
    ], [
        # The knob's white middle: a dot in the green disc when on, the face of the grey ring
        # when off (it also keeps the covered word from showing through the ring).
        node("Face", rect(size=(48, 48)), [image(WHITE, "Circle")]),
    ], pos=(-53, 0), oid=knob_id)
    # The state in words on the track: the knob covers the word of the other state (on: knob
    # left, "ON" showing on the right; off: knob right, "OFF" on the left).
    marks = [label("OnMark", "ON", 48, pos=(53, 0), box=(110, 70)), label("OffMark", "OFF", 48, pos=(-53, 0),
                                                                          box=(110, 70))]
    return node(name, rect((0.5, 1), (760, 160)), [], [
        node("Icon", rect((0, 0.5), (110, 110)), [image(PURPLE, "Icon", icon=icon)]),
        label("Caption", caption, 64, (0, 0.5), (140, 0), (360, 100), color=INK, align="Left"),
        node("Toggle", rect((1, 0.5), (250, 130)), [image(TRACK, "RoundedRect", True, cornerRadius=65), button()],
             marks + [knob], oid=button_id),
    ], pos=(0, y))


# A panel's card has its lower edge at 0.41 of the height less 425 units: below START's lower
# edge (pinned at 0.24 of the home panel's height) on phones up to 9:21, so the dimmed button
# behind it is covered whole, never cut in two, and still above the bottom of a landscape window.
def card(size, title, close_id, children):
    return node("Card", rect((0.5, 0.41), size, pivot=(0.5, 0)), [
        image(WHITE, "RoundedRect", True, cornerRadius=64)], [
        label("Title", title, 84, (0.5, 1), (0, -50), (640, 120), color=INK),
        round_button("CloseBtn", close_id, (1, 1), (-34, -34), 130, PINK, glyph="X"),
    ] + children, pos=(0, -425))


setting_panel = node("SettingPanel", rect(stretch=(0, 0, 0, 0), ignore_safe=True), [
    {"type": "UISettingPanel", "closeBtn": "#closeSetting", "soundBtn": "#soundBtn", "hapticsBtn": "#hapticsBtn",
     "privacyPolicyBtn": "#privacyBtn", "userTermsBtn": "#termsBtn", "soundBtnImg": "#soundKnob",
     "soundOn": {"shape": "Circle"}, "soundOff": {"shape": "Ring", "thickness": 28}, "hapticsBtnImg": "#hapticsKnob",
     "hapticsOn": {"shape": "Circle"}, "hapticsOff": {"shape": "Ring", "thickness": 28},
     "knobOnColor": GREEN, "knobOffColor": KNOB_OFF},
    {"type": "CanvasGroup"},
], [
    node("Dim", rect(stretch=(0, 0, 0, 0)), [image(DIM, raycast=True)]),
    card((900, 1040), "SETTINGS", "closeSetting", [
        toggle_row("SoundRow", -220, "sound", "Sound", "soundBtn", "soundKnob"),
        toggle_row("HapticsRow", -420, "vibration", "Vibration", "hapticsBtn", "hapticsKnob"),
        pill_button("PrivacyBtn", "privacyBtn", "Privacy Policy", (0.5, 0), (0, 220), (680, 136), LILAC, 56),
        pill_button("TermsBtn", "termsBtn", "User Terms", (0.5, 0), (0, 60), (680, 136), LILAC, 56),
    ]),
], oid="setting", active=False)
for b in setting_panel["children"][1]["children"][4:]:
    b["children"][0]["components"][1]["color"] = INK

# --- debug -----------------------------------------------------------------------------------
slider = node("LevelSlider", rect(size=(400, 130)), [
    image([1, 1, 1, 0], raycast=True),
    {"type": "UiSlider", "fillRect": "#sliderFill", "handleRect": "#sliderHandle", "pressedColor": [1, 1, 1, 1]},
], [
    node("Track", rect(size=(400, 40)), [image(LILAC, "RoundedRect", cornerRadius=20)], [
        node("Fill", rect(stretch=(0, 0, 0, 0)), [image(PURPLE, "RoundedRect", cornerRadius=20)], oid="sliderFill"),
    ]),
    # The slider stretches its handle over its own height (130): 96 high.
    node("Handle", dict(rect((0, 0), (96, -34)), anchorMax=[0, 1], pivot=[0.5, 0.5]), [image(PINK, "Circle")],
         oid="sliderHandle"),
], oid="lvSlider")

gm_panel = node("GMPanel", rect(stretch=(0, 0, 0, 0), ignore_safe=True), [
    {"type": "UIGMPanel", "hideGMBtn": "#closeGM", "reduceLvBtn": "#reduceBtn", "addLvBtn": "#addBtn",
     "stipBtn": "#stipBtn", "lvSlider": "#lvSlider", "stipBtnText": "#stipText", "hideUIBtn": "#hideUIBtn",
     "hideUIBtnText": "#hideUIText"},
    {"type": "CanvasGroup"},
], [
    node("Dim", rect(stretch=(0, 0, 0, 0)), [image(DIM, raycast=True)]),
    card((900, 900), "DEBUG", "closeGM", [
        node("LevelRow", rect((0.5, 1), (780, 150)), [], [
            round_button("ReduceBtn", "reduceBtn", (0, 0.5), (0, 0), 150, BLUE, glyph="-"),
            slider,
            round_button("AddBtn", "addBtn", (1, 0.5), (0, 0), 150, BLUE, glyph="+"),
        ], pos=(0, -220)),
        pill_button("StipBtn", "stipBtn", "Go Level 1", (0.5, 1), (0, -440), (680, 160), GREEN_DEEP, 72,
                    caption_id="stipText"),
        pill_button("HideUIBtn", "hideUIBtn", "Hide UI", (0.5, 1), (0, -650), (680, 160), BLUE, 72,
                    caption_id="hideUIText"),
    ]),
], oid="gm", active=False)

# --- result ----------------------------------------------------------------------------------
result_panel = node("ResultPanel", rect(stretch=(0, 0, 0, 0), ignore_safe=True), [
    {"type": "UIResultPanel", "resultBtn": "#resultBtn", "btnText": "#resultBtnText", "btnImg": "#resultBtn",
     "resultTitle": "#resultTitle", "launchRuler": "#ruler",
     "successBtnSprite": {"shape": "RoundedRect", "cornerRadius": 92},
     "successTitleSprite": {"shape": "RoundedRect", "cornerRadius": 70},
     "failBtnSprite": {"shape": "RoundedRect", "cornerRadius": 92},
     "failTitleSprite": {"shape": "RoundedRect", "cornerRadius": 70},
     "successBtnColor": GREEN_DEEP, "failBtnColor": PINK, "successTitleColor": GOLD, "failTitleColor": LILAC,
     "resultTitleText": "#resultTitleText", "resultNote": "#resultNote"},
    {"type": "CanvasGroup"},
], [
    node("Dim", rect(stretch=(0, 0, 0, 0)), [image(BACKDROP, raycast=True)]),
    node("Title", rect(size=(940, 210)), [image(GOLD, "RoundedRect", cornerRadius=70)], [
        node("TitleText", rect(stretch=(20, 0, 20, 0)), [text("LEVEL COMPLETE!", 88, color=INK)],
             oid="resultTitleText"),
    ], pos=(0, 430), oid="resultTitle"),
    label("Note", "", 56, pos=(0, 270), box=(940, 80), oid="resultNote"),
    node("LaunchRuler", rect(size=(720, 320)), [{"type": "LaunchRuler", "rulerValueText": "#rulerValue"}], [
        label("Caption", "HEIGHT", 56, (0.5, 1), (0, 0), (720, 80), outline=True),
        node("Value", rect((0.5, 0), (720, 220)), [text("0", 170, outline=True)], oid="rulerValue"),
    ], pos=(0, 0), oid="ruler", active=False),
    pill_button("ResultBtn", "resultBtn", "NEXT", (0.5, 0.5), (0, -400), (640, 184), GREEN_DEEP, 88,
                caption_id="resultBtnText"),
], oid="result", active=False)

hide_or_show = node("HideOrShowUI", rect(size=(0, 0)), [
    {"type": "HideOrShowUI", "UIList": ["#game", "#homeHeader", "#money", "#startBtn", "#settingBtn"]}
], oid="hideShow")

canvas = {
    "name": "Canvas",
    "components": [
        {"type": "Canvas", "match": 0.5},
        {"type": "UIManager", "UIList": ["#home", "#game", "#setting", "#result", "#gm", "#hideShow"]},
    ],
    "children": [game_panel, hide_or_show, home_panel, result_panel, setting_panel, gm_panel],
}

out = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "UI", "GameCanvas.json")
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w") as f:
    json.dump(canvas, f, indent=2)
    f.write("\n")
print(os.path.normpath(out))
