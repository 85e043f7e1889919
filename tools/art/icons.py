"""The eight 128 x 128 tag icons of the Orvane template: the wardrobe's white line icons
(wardrobe_art.py) of the matching tags, so both templates' tag keys share one look."""

from wardrobe_art import TAGS, icon_svg

ORDER = ["hair", "top", "pant", "dec", "back", "hat", "hand", "shoes"]
# Orvane slot -> the wardrobe tag icon that shows the same kind of thing.
DRAWING = {"hair": "hair", "top": "shirt", "pant": "pants", "dec": "accessory", "back": "wings", "hat": "hat",
           "hand": "held", "shoes": "shoe"}


def all_icons():
    return [(name, icon_svg(TAGS[DRAWING[name]])) for name in ORDER]
