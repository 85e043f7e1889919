#!/usr/bin/env python3
"""Writes assets/Scenes/Pieces/InputPad.json, the import pad page, laid out on the pad card.

Places are given from the card's top (the card is 960 x 1480); keys are placed here rather than
by grid layouts, so pages hidden at start keep their places."""
import json, os

W, H = 960, 1480
TEXT = {"r": 0.231, "g": 0.204, "b": 0.188, "a": 1}
MUTED = {"r": 0.541, "g": 0.506, "b": 0.478, "a": 1}
ACCENT = {"r": 0.878, "g": 0.478, "b": 0.478, "a": 1}
WHITE = {"r": 1, "g": 1, "b": 1, "a": 1}
KEYFACE = {"r": 0.965, "g": 0.941, "b": 0.918, "a": 1}
DANGER = {"r": 0.851, "g": 0.325, "b": 0.31, "a": 1}

# Each category key shows the wardrobe's line icon of its tag (Velmora/UI/Tags, tools/art/wardrobe_art.py).
ICON = {"人模": "body", "眼睛": "eye", "眉毛": "brow", "嘴": "mouth", "头发": "hair", "衣服": "shirt",
        "裤子": "pants", "鞋子": "shoe", "袜子": "sock", "外套": "coat", "其它饰品": "accessory",
        "刘海": "bangs", "后发": "backhair", "侧发": "sidehair", "鬓发": "sidelock", "束发": "tiedhair",
        "辫子": "braid", "后发辫": "backbraid", "呆毛": "ahoge", "发饰": "hairclip",
        "头饰": "hat", "兽耳": "ears", "耳饰": "earring", "项链": "necklace", "腰饰": "belt", "背饰": "wings",
        "尾巴": "tail", "手持": "held"}


def rect_top(x, y, w, h):
    """A rect centred at x (from the card's centre) whose top edge is y below the card's top."""
    return {"anchorMin": {"x": 0.5, "y": 1}, "anchorMax": {"x": 0.5, "y": 1}, "pivot": {"x": 0.5, "y": 1},
            "anchoredPosition": {"x": x, "y": -y}, "sizeDelta": {"x": w, "y": h}}


def centred(w, h, y=0):
    return {"anchorMin": {"x": 0.5, "y": 0.5}, "anchorMax": {"x": 0.5, "y": 0.5}, "pivot": {"x": 0.5, "y": 0.5},
            "anchoredPosition": {"x": 0, "y": y}, "sizeDelta": {"x": w, "y": h}}


def fill():
    return {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "pivot": {"x": 0.5, "y": 0.5},
            "anchoredPosition": {"x": 0, "y": 0}, "sizeDelta": {"x": 0, "y": 0}}


def label(text, size, color=TEXT, rect=None, align=4, name="Text"):
    return {"name": name, "rect": rect or fill(),
            "components": [{"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": color}]}


def key(name, text, rect, size=40, color=WHITE, text_color=TEXT, extra=None, children=None):
    comps = [{"type": "Image", "sprite": "Velmora/UI/Key", "imageType": 2, "color": color}, {"type": "Button"}]
    comps += extra or []
    kids = (children or []) + [label(text, size, text_color)]
    return {"name": name, "rect": rect, "components": comps, "children": kids}


def tag_key(name, category, x, y, width, height, text=None):
    """A key with its line icon beside its caption.

    A pressed key is 90 high whatever its rest height (it stays down as a radio key), so keys
    rest only a little taller and their content keeps to the middle line, inside the pressed key.
    The caption's font is fixed: the longest caption (其它饰品) fits with a margin at it."""
    extra = [{"type": "ImportCategoryButton", "category": category}] if category else []
    side, font, pad = (52, 32, 28) if width >= 240 else (48, 24, 22)
    icon_x = -width / 2 + pad + side / 2
    icon = {"name": "Icon", "rect": {**centred(side, side, 0), "anchoredPosition": {"x": icon_x, "y": 0}},
            "components": [{"type": "Image", "sprite": "Velmora/UI/Tags/" + ICON[name],
                            "color": TEXT, "raycastTarget": False}]}
    left = icon_x + side / 2 + 6
    right = width / 2 - pad
    # Not the kit's label name: the pad re-centres those over the whole key.
    caption = {"name": "Caption",
               "rect": {**centred(right - left, 40, 0), "anchoredPosition": {"x": (left + right) / 2, "y": 0}},
               "components": [{"type": "Text", "text": text or name, "fontSize": font, "wrap": False,
                               "alignment": 4, "color": TEXT}]}
    comps = [{"type": "Image", "sprite": "Velmora/UI/Key", "imageType": 2, "color": KEYFACE}, {"type": "Button"}]
    # Centred pivot: a pressed key shrinks about its middle and stays under the finger.
    rect = rect_top(x, y + height / 2, width, height)
    rect["pivot"] = {"x": 0.5, "y": 0.5}
    return {"name": name, "rect": rect, "components": comps + extra, "children": [icon, caption]}


def grid(names, cols, width, height, gap, top, marks=True):
    """Keys laid out row by row, centred on the card."""
    span = cols * width + (cols - 1) * gap
    out = []
    for i, n in enumerate(names):
        r, c = divmod(i, cols)
        x = -span / 2 + width / 2 + c * (width + gap)
        y = top + r * (height + gap)
        out.append(tag_key(n, n if marks else None, x, y, width, height))
    return out


# The import pad's steps after the mode page, as the pad names them to its PageStates.
STEPS = ["Auto", "ManualPair", "Manual", "PictureCategory"]


def in_steps(names, rect, face, text):
    """Where a key sits, and its face and caption colours, in the named steps instead of its own."""
    return {"type": "PageStates",
            "states": [{"names": names, **rect, "recolour": True, "face": face, "text": text}]}


def hidden_in(names):
    return {"type": "PageStates", "states": [{"names": names, "hidden": True}]}


def key_icon(sprite, color, name="Icon", extra=None, side=48):
    """A line icon at a key's left end, as the suitcase's keys carry theirs."""
    return {"name": name, "rect": {"anchorMin": {"x": 0, "y": 0.5}, "anchorMax": {"x": 0, "y": 0.5},
                                   "pivot": {"x": 0, "y": 0.5}, "anchoredPosition": {"x": 20, "y": 0},
                                   "sizeDelta": {"x": side, "y": side}},
            "components": [{"type": "Image", "sprite": "Velmora/UI/Icons/" + sprite, "color": color,
                            "raycastTarget": False}] + (extra or [])}


def shifted_label(text, size, color):
    """A caption moved right of its key's icon."""
    out = label(text, size, color)
    out["rect"]["anchoredPosition"] = {"x": 16, "y": 0}
    return out


# Where each step's 返回 sits: top left, by the title.
BACK_PLACE = rect_top(-W / 2 + 40 + 100, 30, 200, 100)


def sub_back():
    """A sub page's own 返回 (back to the first category page), in the step's 返回 place and look;
    it stands in for that key while its page shows, so a page shows one 返回."""
    return {"name": "Back", "rect": BACK_PLACE,
            "components": [{"type": "Image", "sprite": "Velmora/UI/Key", "imageType": 2, "color": KEYFACE},
                           {"type": "Button"}, {"type": "ImportCategoryButton", "category": "__back__"},
                           {"type": "StandIn", "other": "Canvas/Pad/InputPad/cancel"}],
            "children": [key_icon("back", TEXT), shifted_label("返回", 36, TEXT)]}


def page(name, keys, active=False):
    return {"name": name, "active": active, "rect": fill(), "children": keys}


AREA = 190  # where the keys and pages begin, from the card's top
root_tags = ["人模", "眼睛", "眉毛", "嘴", "头发", "衣服", "裤子", "鞋子", "袜子", "外套", "其它饰品"]
hair_tags = ["刘海", "后发", "侧发", "鬓发", "束发", "辫子", "后发辫", "呆毛", "发饰"]
other_tags = ["头饰", "兽耳", "耳饰", "项链", "腰饰", "背饰", "尾巴", "手持"]
tag_page = ["人模", "眼睛", "眉毛", "嘴"] + hair_tags + ["衣服", "裤子", "鞋子", "袜子", "外套"] + other_tags + ["其它饰品"]

modes = {"name": "SelectPad", "rect": rect_top(0, AREA, 820, 700),
         "components": [{"type": "VerticalLayoutGroup", "spacing": 36, "childControlWidth": True,
                         "childControlHeight": False, "childForceExpandWidth": True,
                         "childForceExpandHeight": False, "childAlignment": 1}],
         "children": [key("InputCategory", "个人私橱", rect_top(0, 0, 820, 200), 48),
                      key("InputCategory (1)", "一键导入", rect_top(0, 0, 820, 200), 48),
                      key("InputCategory (2)", "分类导入", rect_top(0, 0, 820, 200), 48),
                      key("InputCategory (3)", "清空", rect_top(0, 0, 820, 200), 48)]}

copy = {"type": "ImportPadCopy",
        "modes": {"choose": "选一种导入方式",
                  "caution": "个人私橱：按模板画的整套 PSD，图层叫“图层 1”“图层 2”…\n"
                             "一键导入：分好图层组的 PSD，一组一件衣服。\n"
                             "分类导入：先选分类，再导入一张 PNG 或一份 PSD。\n"
                             "下方“清空衣柜”“还原初始衣柜”点了立刻生效。"},
        "autoImport": {"choose": "点“确定”，选一份按模板画的 PSD。",
                       "caution": "编号图层会放到人物对应的部位，同编号的旧衣服会被替换。"},
        "manualImport": {"choose": "点“确定”，选一份分好图层组的 PSD。",
                         "caution": "图层组的名字决定分类（如“衣服”“头饰”）；组里的“上色”图层和它上面的“线稿”图层配成一件。"},
        "pictureCategory": {"choose": "先选一个分类，再点“确定”选文件。",
                            "caution": "PNG 放在人物中央；PSD 里的每个图层各成一件。"}}

bar = {"name": "ProcessBar", "active": False, "rect": rect_top(0, 1096, 800, 40),
       "components": [{"type": "Image", "sprite": "Velmora/UI/Flat", "imageType": 2,
                       "color": {"r": 0.93, "g": 0.9, "b": 0.87, "a": 1}}],
       "children": [{"name": "ProcessBar (1)", "rect": fill(),
                     "components": [{"type": "Image", "color": ACCENT}]},
                    {"name": "Icon", "rect": centred(80, 80, 56),
                     "components": [{"type": "Image", "color": TEXT, "raycastTarget": False}]}]}

children = [
    label("导入衣服", 44, TEXT, rect_top(0, 48, 700, 80), name="Title"),
    modes,
    page("PageRoot", grid(root_tags, 3, 280, 120, 24, AREA)),
    page("PageHair", grid(hair_tags, 3, 280, 120, 24, AREA) + [sub_back()]),
    page("PageOther", grid(other_tags, 3, 280, 120, 24, AREA) + [sub_back()]),
    page("PageTag", grid(tag_page, 4, 212, 96, 12, AREA - 20, marks=False)),
    {"name": "PagePicType", "active": False, "rect": fill()},
    label("", 30, TEXT, rect_top(0, 920, 840, 130), name="ChooseText"),
    label("", 28, TEXT, rect_top(0, 930, 840, 110), name="ChooseText (1)"),
    {"name": "CautionText", "rect": rect_top(0, 1162, 840, 170),
     "children": [label("", 26, MUTED, fill(), align=1)]},
    bar,
    # The scene's own places and colours are the mode page's, where the two keys clear or restore
    # the wardrobe at once: at the corners of the foot, clear of the card's rounded edge, in the
    # destructive colour. Every later step turns them into 返回 (top left, by the title) and 确定
    # (the middle of the foot), so that no key of a step, and no second tap after a step's 返回,
    # lands on 清空衣柜 or 还原初始衣柜. Each carries its icon as the suitcase's keys do: the eraser
    # on the mode page, the back arrow in the steps.
    {"name": "cancel", "rect": rect_top(-285, 1316, 260, 112),
     "components": [{"type": "Image", "sprite": "Velmora/UI/Key", "imageType": 2, "color": WHITE},
                    {"type": "Button"}, in_steps(STEPS, BACK_PLACE, KEYFACE, TEXT)],
     "children": [key_icon("eraser", DANGER, "ClearIcon", [hidden_in(STEPS)], side=38),
                  key_icon("back", TEXT, extra=[hidden_in(["Modes"])]),
                  shifted_label("返回", 36, DANGER)]},
    key("sure", "确定", rect_top(285, 1316, 260, 112), 36, WHITE, DANGER,
        extra=[in_steps(STEPS, rect_top(0, 1340, 280, 112), ACCENT, WHITE)]),
]

pad = {"name": "InputPad", "active": False, "rect": fill(),
       "components": [{"type": "Image", "color": {"r": 1, "g": 1, "b": 1, "a": 0}},
                      {"type": "InputPadMenu", "rootPage": "Canvas/Pad/InputPad/PageRoot",
                       "subPages": [{"parentCategory": "头发", "page": "Canvas/Pad/InputPad/PageHair"},
                                    {"parentCategory": "其它饰品", "page": "Canvas/Pad/InputPad/PageOther"}]},
                      copy],
       "children": children}

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "..", "assets", "Scenes", "Pieces", "InputPad.json")
with open(out, "w", encoding="utf-8") as f:
    json.dump({"objects": [pad]}, f, ensure_ascii=False, indent=1)
    f.write("\n")
