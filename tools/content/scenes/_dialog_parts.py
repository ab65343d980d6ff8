"""Node overrides the merge dialogs' layouts share: a text, a picture the code sets and the
close button's cross. Loaded by those layouts; the leading "_" keeps it out of the scene list."""

import manifest as M

BROWN, WHITE = "#4a2c12", "#ffffff"


def text(x, y, font_size, colour=BROWN, **more):
    return dict(position=[x, y], fontSize=font_size, color=colour, **more)


def pic(x, y, scale=1.0, image=None, **more):
    # The code sets the picture; the auto layout's caption would show through it.
    p = dict(position=[x, y], scale=scale, children=None, **more)
    if image:
        p["image"] = image
    return p


def close(x, y):
    return {"position": [x, y], "size": [84, 84],
            "children": [dict(type="Text", name="_x", text="X", position=[42, 42], font=M.FONT,
                              fontSize=44, color=WHITE, hAlign="center", vAlign="center")]}
