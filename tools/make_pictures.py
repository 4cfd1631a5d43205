#!/usr/bin/python3
"""Draws every picture of Ormella 3 into assets/Images/.

Run from the repository root:   /usr/bin/python3 tools/make_pictures.py
Needs Pillow (Debian: python3-pil) and the DejaVu fonts (fonts-dejavu-core, fonts-dejavu-extra).
The pictures are committed, so building the program never needs Python; run this again only
after changing a drawing below. The output is deterministic (fixed random seeds).

Everything is drawn with simple shapes at four times the final size and scaled down, so edges
stay smooth. No picture carries words of a language: the program writes the captions of the
buttons, the room buttons and the splash screen over them, from the language file, so a
translation reaches them too (the program's name, Ormella 3, is no word to translate). GIFs get a real transparent colour: half-covered edge pixels are first blended with the
colour of the background the picture will sit on, then the alpha is cut at one half.
"""

import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), 'assets', 'Images')
FONTS = '/usr/share/fonts/truetype/dejavu/'
SS = 4                      # supersampling factor
JPEG_QUALITY = 92

# ---------------------------------------------------------------------------------------------
# Palette: warm cream backgrounds, deep wine accent, old gold highlights, a quiet teal, charcoal.
# ---------------------------------------------------------------------------------------------
CREAM = (244, 238, 228)         # child screens
CREAM_LIGHT = (250, 246, 238)   # top of dialogs and tool bar
CREAM_DARK = (233, 223, 205)    # bottom of dialogs
PAPER = (255, 252, 245)
SAND = (214, 198, 172)
WINE = (128, 30, 46)
WINE_DARK = (92, 20, 33)
WINE_LIGHT = (170, 58, 74)
GOLD = (196, 146, 44)
GOLD_DARK = (150, 106, 24)
GOLD_LIGHT = (236, 204, 128)
TEAL = (36, 118, 124)
TEAL_LIGHT = (176, 216, 214)
CHARCOAL = (52, 46, 43)         # text
INK = (62, 50, 46)              # outlines of drawn glyphs
STONE = (128, 119, 112)         # neutral greys of glyphs
STONE_LIGHT = (196, 189, 181)
CARDBOARD = (206, 160, 98)

# Colour the button faces' rounded corners show; it sits between the child and dialog backgrounds.
FACE_CORNER = (241, 234, 222)
# Colours GIF edges are blended with: the dialogs/tool bar and the dining room floor.
MATTE_DIALOG = (243, 236, 224)
MATTE_FLOOR = (226, 208, 178)

# Situations of a table, 0..6: free, occupied, orders pending, served, bill requested, bill
# issued, reserved.
SITUATION_COLOURS = [
    (52, 158, 72),     # 0 green
    (44, 98, 200),     # 1 blue
    (236, 128, 22),    # 2 orange
    (22, 170, 184),    # 3 teal / cyan
    (208, 40, 40),     # 4 red
    (132, 72, 184),    # 5 purple
    (226, 184, 16),    # 6 gold
]


def font(name, size):
    # The basic layout keeps the hinted advances, which spaces small captions evenly.
    return ImageFont.truetype(FONTS + name, size, layout_engine=ImageFont.Layout.BASIC)


def mix(a, b, t):
    """Colour a moved towards b by t (0..1)."""
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


# ---------------------------------------------------------------------------------------------
# A pen that draws in design units on a supersampled layer. Glyphs are designed in a 32 x 32 box;
# the pen maps that box onto any place and size of the picture.
# ---------------------------------------------------------------------------------------------
class Pen:
    def __init__(self, im, ox=0.0, oy=0.0, k=1.0):
        self.im = im
        self.d = ImageDraw.Draw(im)
        self.ox, self.oy, self.k = ox, oy, k

    def pt(self, x, y):
        return ((self.ox + x * self.k) * SS, (self.oy + y * self.k) * SS)

    def pts(self, seq):
        return [self.pt(x, y) for x, y in seq]

    def w(self, width):
        return max(1, round(width * self.k * SS))

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1.6, r=0):
        a, b = self.pt(x0, y0), self.pt(x1, y1)
        self.d.rounded_rectangle([a, b], radius=r * self.k * SS, fill=fill,
                                 outline=outline, width=self.w(width) if outline else 0)

    def ellipse(self, cx, cy, rx, ry=None, fill=None, outline=None, width=1.6):
        ry = rx if ry is None else ry
        self.d.ellipse([self.pt(cx - rx, cy - ry), self.pt(cx + rx, cy + ry)], fill=fill,
                       outline=outline, width=self.w(width) if outline else 0)

    def pie(self, cx, cy, rx, ry, start, end, fill=None, outline=None, width=1.6):
        self.d.pieslice([self.pt(cx - rx, cy - ry), self.pt(cx + rx, cy + ry)], start, end,
                        fill=fill, outline=outline, width=self.w(width) if outline else 0)

    def poly(self, seq, fill=None, outline=None, width=1.6):
        self.d.polygon(self.pts(seq), fill=fill)
        if outline:
            self.line(list(seq) + [seq[0]], outline, width)

    def line(self, seq, fill, width=1.6, caps=True):
        p = self.pts(seq)
        wd = self.w(width)
        self.d.line(p, fill=fill, width=wd, joint='curve')
        if caps:
            r = wd / 2.0
            for x, y in (p[0], p[-1]):
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def arc_points(self, cx, cy, r, a0, a1, steps=40, ry=None):
        ry = r if ry is None else ry
        return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                 cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps)))
                for i in range(steps + 1)]

    def arrow(self, seq, fill, width=2.6, head=5.0):
        """A polyline ending in a filled arrow head that follows the last segment."""
        (x0, y0), (x1, y1) = seq[-2], seq[-1]
        ang = math.atan2(y1 - y0, x1 - x0)
        back = (x1 - head * 0.8 * math.cos(ang), y1 - head * 0.8 * math.sin(ang))
        self.line(list(seq[:-1]) + [back], fill, width)
        tip = (x1 + 0.6 * math.cos(ang), y1 + 0.6 * math.sin(ang))
        left = (x1 - head * 1.2 * math.cos(ang) + head * math.sin(ang),
                y1 - head * 1.2 * math.sin(ang) - head * math.cos(ang))
        right = (x1 - head * 1.2 * math.cos(ang) - head * math.sin(ang),
                 y1 - head * 1.2 * math.sin(ang) + head * math.cos(ang))
        self.poly([tip, left, right], fill=fill)

    def text(self, cx, cy, s, fontname, size, fill, anchor='mm'):
        f = font(fontname, max(1, round(size * self.k * SS)))
        self.d.text(self.pt(cx, cy), s, font=f, fill=fill, anchor=anchor)


def rotated(seq, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + x * ca - y * sa, cy + x * sa + y * ca) for x, y in seq]


def layer(w, h):
    """An empty supersampled RGBA layer for a picture of w x h pixels."""
    return Image.new('RGBA', (w * SS, h * SS), (0, 0, 0, 0))


def down(im):
    return im.resize((im.width // SS, im.height // SS), Image.LANCZOS)


# ---------------------------------------------------------------------------------------------
# Output helpers.
# ---------------------------------------------------------------------------------------------
written = []


def out_path(folder, name):
    d = os.path.join(OUT, folder)
    os.makedirs(d, exist_ok=True)
    return os.path.join(d, name)


def save_jpg(im, folder, name):
    path = out_path(folder, name)
    im.convert('RGB').save(path, 'JPEG', quality=JPEG_QUALITY, optimize=True)
    written.append(path)


def save_gif(im, folder, name, matte):
    """Saves an RGBA picture as a GIF with one transparent palette entry (index 255)."""
    im = im.convert('RGBA')
    alpha = im.getchannel('A')
    flat = Image.new('RGB', im.size, matte)
    flat.paste(im.convert('RGB'), (0, 0), alpha)          # edge pixels blended with the matte
    opaque = alpha.point(lambda a: 255 if a >= 128 else 0)
    pal = flat.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette = pal.getpalette()[:255 * 3]
    palette += [255, 0, 255]                             # the transparent entry
    pal.putpalette(palette)
    pal.paste(255, (0, 0), ImageChops.invert(opaque))
    path = out_path(folder, name)
    pal.save(path, 'GIF', transparency=255, optimize=False)
    written.append(path)


# ---------------------------------------------------------------------------------------------
# Textures (no numpy: noise comes from random bytes, shaped with blurs and stretches).
# ---------------------------------------------------------------------------------------------
def noise(w, h, rng):
    return Image.frombytes('L', (w, h), rng.randbytes(w * h))


def normalised(tex, amplitude):
    """Stretches a grey texture to 128 +- amplitude."""
    lo, hi = tex.getextrema()
    span = max(1, hi - lo)
    return tex.point(lambda v: round(128 + ((v - lo) / span * 2 - 1) * amplitude))


def add_texture(im, tex):
    """Adds a texture centred on 128 to every channel of an RGB picture."""
    bands = [ImageChops.add(b, tex, 1.0, -128) for b in im.split()]
    return Image.merge('RGB', bands)


def tileable_blur(tex, radius):
    """Gaussian blur that wraps around the edges, so the tile repeats without seams."""
    w, h = tex.size
    big = Image.new('L', (w * 3, h * 3))
    for i in range(3):
        for j in range(3):
            big.paste(tex, (i * w, j * h))
    return big.filter(ImageFilter.GaussianBlur(radius)).crop((w, h, 2 * w, 2 * h))


def linen_tile(size, seed, amplitude):
    """A quiet, seamless linen-like texture: fine grain plus faint warp and weft threads."""
    rng = random.Random(seed)
    grain = tileable_blur(noise(size, size, rng), 0.8)
    warp = noise(size, 1, rng).resize((size, size), Image.NEAREST)     # vertical threads
    weft = noise(1, size, rng).resize((size, size), Image.NEAREST)     # horizontal threads
    tex = ImageChops.add(ImageChops.add(grain, warp, 2.0), weft, 1.5, -40)
    tex = tileable_blur(tex, 0.6)
    return normalised(tex, amplitude)


def tiled(tile, w, h):
    im = Image.new(tile.mode, (w, h))
    for x in range(0, w, tile.width):
        for y in range(0, h, tile.height):
            im.paste(tile, (x, y))
    return im


def vertical_gradient(w, h, top, bottom, ease=1.0):
    col = Image.new('RGB', (1, h))
    for y in range(h):
        t = (y / max(1, h - 1)) ** ease
        col.putpixel((0, y), mix(top, bottom, t))
    return col.resize((w, h), Image.NEAREST)


# ---------------------------------------------------------------------------------------------
# Theme backgrounds.
# ---------------------------------------------------------------------------------------------
def make_child_background():
    """Child screens: light warm cream with a faint linen weave; 256-pixel tiles repeat exactly,
    so a larger window may tile the picture without visible seams."""
    tex = tiled(linen_tile(256, 11, 4), 1280, 1024)
    return add_texture(Image.new('RGB', (1280, 1024), CREAM), tex)


def make_toolbar_background():
    """Dialogs and the main tool bar: a soft vertical gradient in the same linen. Tall enough for
    any dialog; the tool bar shows its light top rows."""
    w, h = 1280, 1024
    grad = vertical_gradient(w, h, CREAM_LIGHT, CREAM_DARK, ease=1.3)
    return add_texture(grad, tiled(linen_tile(256, 12, 4), w, h))


def make_floor():
    """Dining room floor: light oak planks laid in staggered rows, low contrast."""
    w, h = 1920, 1200
    rng = random.Random(21)
    row_h = 30
    im = Image.new('RGB', (w, h), MATTE_FLOOR)
    d = ImageDraw.Draw(im)
    seams = []
    for row, y in enumerate(range(0, h, row_h)):
        x = -rng.randint(0, 300)
        while x < w:
            length = rng.randint(220, 460)
            shade = rng.uniform(-1.0, 1.0)
            warm = rng.uniform(-1.0, 1.0)
            tone = (round(MATTE_FLOOR[0] + 7 * shade + 2 * warm),
                    round(MATTE_FLOOR[1] + 7 * shade),
                    round(MATTE_FLOOR[2] + 7 * shade - 3 * warm))
            d.rectangle([x, y, x + length - 1, y + row_h - 1], fill=tone)
            seams.append((x, y, length))
            x += length
    # Grain: noise stretched along the planks, plus a few slow darker streaks.
    fine = noise(w // 24, h, rng).resize((w, h), Image.BICUBIC)
    fine = normalised(fine.filter(ImageFilter.GaussianBlur(0.7)), 6)
    slow = noise(w // 160, h // 3, rng).resize((w, h), Image.BICUBIC)
    slow = normalised(slow.filter(ImageFilter.GaussianBlur(1.5)), 4)
    im = add_texture(add_texture(im, fine), slow)
    # Seams: a thin darker line under each row and at each plank's end, with a soft highlight.
    d = ImageDraw.Draw(im)
    seam = mix(MATTE_FLOOR, (120, 90, 60), 0.22)
    light = mix(MATTE_FLOOR, (255, 255, 255), 0.25)
    for y in range(0, h, row_h):
        d.line([(0, y + row_h - 1), (w, y + row_h - 1)], fill=seam)
        d.line([(0, y), (w, y)], fill=light)
    for x, y, length in seams:
        if x > 0:
            d.line([(x, y), (x, y + row_h - 2)], fill=seam)
            d.line([(x + 1, y + 1), (x + 1, y + row_h - 2)], fill=light)
    return im


# ---------------------------------------------------------------------------------------------
# Glyphs, designed in a 32 x 32 box. Shared by the button faces and the screen icons so that the
# whole program speaks one visual language: ink outlines, paper, wine, gold and teal fills.
# ---------------------------------------------------------------------------------------------
OUTLINE = 1.7


def sheet(p, x0=7, y0=3, x1=26, y1=29, fold=6, fill=PAPER):
    p.poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], fill=fill,
           outline=INK, width=OUTLINE)
    p.poly([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], fill=SAND,
           outline=INK, width=OUTLINE * 0.8)


def text_lines(p, x0, x1, ys, colour=STONE, width=1.5):
    for i, y in enumerate(ys):
        p.line([(x0, y), (x1 - (i % 2) * (x1 - x0) * 0.3, y)], colour, width)


def badge(p, cx, cy, r, colour, sign):
    p.ellipse(cx, cy, r, fill=colour, outline=PAPER, width=1.4)
    a = r * 0.55
    p.line([(cx - a, cy), (cx + a, cy)], PAPER, 2.4)
    if sign == '+':
        p.line([(cx, cy - a), (cx, cy + a)], PAPER, 2.4)


def g_nuovo(p):
    sheet(p, 5, 3, 24, 29)
    text_lines(p, 8.5, 19, [12, 16, 20])
    badge(p, 23.5, 23, 7.5, TEAL, '+')


def g_modifica(p):
    # A pencil lying from bottom left to top right, over a short wine stroke.
    p.line([(4, 29.5), (16, 29.5)], WINE, 2.0)
    L, hw = 31.0, 3.6
    def along(seq):
        return rotated(seq, 4.0, 27.0, -45)
    p.poly(along([(7, -hw), (L - 6, -hw), (L - 6, hw), (7, hw)]), fill=GOLD, outline=INK, width=OUTLINE)
    p.line(along([(7, 0), (L - 6, 0)]), GOLD_DARK, 1.0, caps=False)
    p.poly(along([(L - 6, -hw), (L - 4, -hw), (L - 4, hw), (L - 6, hw)]), fill=STONE_LIGHT, outline=INK, width=OUTLINE)
    p.poly(along([(L - 4, -hw), (L - 1.5, -hw), (L, -hw + 1.5), (L, hw - 1.5), (L - 1.5, hw), (L - 4, hw)]),
           fill=WINE_LIGHT, outline=INK, width=OUTLINE)
    p.poly(along([(0, 0), (7, -hw), (7, hw)]), fill=(240, 214, 170), outline=INK, width=OUTLINE)
    p.poly(along([(0, 0), (2.6, -1.3), (2.6, 1.3)]), fill=INK)


def g_annulla(p):
    # An undo arrow: a round sweep ending in a head that points back to the left.
    pts = p.arc_points(17, 17.5, 9.5, 100, -160, steps=36)
    p.arrow(pts, WINE, width=3.4, head=4.6)


def g_salva(p):
    p.rect(5, 4, 27, 28, fill=WINE, outline=INK, width=OUTLINE, r=2.5)
    p.rect(10, 4, 22, 12.5, fill=STONE_LIGHT, outline=INK, width=OUTLINE * 0.8)
    p.rect(17.5, 5.8, 20.3, 10.8, fill=INK)
    p.rect(8.5, 16, 23.5, 28, fill=PAPER, outline=INK, width=OUTLINE * 0.8)
    p.line([(11, 20), (21, 20)], STONE, 1.3)
    p.line([(11, 24), (19, 24)], STONE, 1.3)


def g_elimina(p):
    p.rect(12.5, 3.5, 19.5, 8, outline=INK, width=OUTLINE, r=1.5)
    p.poly([(8, 9.5), (24, 9.5), (22.3, 29), (9.7, 29)], fill=WINE, outline=INK, width=OUTLINE)
    for x in (12.5, 16, 19.5):
        p.line([(x, 13.5), (x, 25.5)], (226, 170, 178), 1.5)
    p.rect(5.5, 7, 26.5, 10.5, fill=WINE_LIGHT, outline=INK, width=OUTLINE, r=1.2)


def g_stampa(p):
    p.rect(9.5, 3, 22.5, 13, fill=PAPER, outline=INK, width=OUTLINE)
    p.rect(3.5, 11, 28.5, 23.5, fill=(112, 104, 98), outline=INK, width=OUTLINE, r=2.5)
    p.ellipse(24.5, 15, 1.4, fill=GOLD_LIGHT)
    p.rect(8.5, 19, 23.5, 29.5, fill=PAPER, outline=INK, width=OUTLINE)
    p.line([(11, 23), (21, 23)], WINE, 1.4)
    p.line([(11, 26.3), (18, 26.3)], STONE, 1.3)


def nav_triangle(p, tip_x, base_x):
    p.poly([(base_x, 7), (base_x, 25), (tip_x, 16)], fill=WINE, outline=WINE_DARK, width=1.2)


def g_primo(p):
    p.rect(6, 7, 9.5, 25, fill=WINE, outline=WINE_DARK, width=1.2, r=0.8)
    nav_triangle(p, 10.5, 25)


def g_precedente(p):
    nav_triangle(p, 8.5, 23)


def g_successivo(p):
    nav_triangle(p, 23.5, 9)


def g_ultimo(p):
    p.rect(22.5, 7, 26, 25, fill=WINE, outline=WINE_DARK, width=1.2, r=0.8)
    nav_triangle(p, 21.5, 7)


def g_aiuto(p):
    p.ellipse(16, 16, 12.5, fill=TEAL, outline=INK, width=OUTLINE)
    p.text(16.3, 16.8, '?', 'DejaVuSans-Bold.ttf', 19, PAPER)


def g_chiudi(p):
    p.rect(3.5, 3, 18, 29, fill=(120, 108, 100), outline=INK, width=OUTLINE)       # door frame
    p.poly([(3.5, 3), (13.5, 5.5), (13.5, 31), (3.5, 29)], fill=WINE, outline=INK, width=OUTLINE)
    p.ellipse(11.3, 17.5, 1.3, fill=GOLD_LIGHT)
    p.arrow([(17.5, 16), (29.5, 16)], TEAL, width=3.0, head=4.2)


def g_apri(p):
    p.poly([(3, 7), (11, 7), (13.5, 9.5), (27, 9.5), (27, 27), (3, 27)], fill=GOLD_DARK,
           outline=INK, width=OUTLINE)
    p.rect(6.5, 11.5, 24, 20, fill=PAPER, outline=INK, width=1.0)
    p.poly([(7, 15), (30.5, 15), (26.5, 27), (3, 27)], fill=GOLD_LIGHT, outline=INK, width=OUTLINE)


def receipt(p, x0, y0, x1, y1, teeth=4, fill=PAPER):
    edge = [(x1, y1)]
    step = (x1 - x0) / (teeth * 2)
    for i in range(1, teeth * 2 + 1):
        edge.append((x1 - i * step, y1 - 2.5 if i % 2 else y1))
    p.poly([(x0, y0), (x1, y0)] + edge, fill=fill, outline=INK, width=OUTLINE)


def g_conto(p):
    receipt(p, 7, 3, 25, 29)
    text_lines(p, 10, 22, [8, 12, 16])
    p.line([(10, 21.5), (22, 21.5)], WINE, 2.2)


def g_documentifiscali(p):
    sheet(p, 6, 3, 26, 29)
    p.text(15.6, 17.8, '€', 'DejaVuSans-Bold.ttf', 17, WINE)


def person(p, cx, top, scale, colour):
    p.ellipse(cx, top + 5 * scale, 4.6 * scale, fill=colour, outline=INK, width=OUTLINE)
    p.pie(cx, top + 22 * scale, 9 * scale, 11 * scale, 180, 360, fill=colour, outline=None)
    p.line(p.arc_points(cx, top + 22 * scale, 9 * scale, 180, 360, ry=11 * scale) +
           [(cx - 9 * scale, top + 22 * scale)], INK, OUTLINE)


def g_occupa(p):
    person(p, 21, 4, 0.9, TEAL)
    person(p, 12, 7, 1.0, WINE)


def calendar(p, x0, y0, x1, y1, clock=False):
    p.rect(x0, y0, x1, y1, fill=PAPER, outline=INK, width=OUTLINE, r=2)
    p.rect(x0, y0, x1, y0 + 6.5, fill=WINE, outline=INK, width=OUTLINE, r=2)
    for x in (x0 + 6, x1 - 6):
        p.rect(x - 1.2, y0 - 3, x + 1.2, y0 + 3, fill=INK, r=1)
    cw = (x1 - x0 - 6) / 3.0
    for r in range(3):
        for c in range(3):
            cx = x0 + 3 + cw * (c + 0.5)
            cy = y0 + 10.5 + r * 5.2
            colour = WINE if (r, c) == (1, 1) else STONE_LIGHT
            if not (clock and r >= 1 and c >= 1):
                p.rect(cx - 1.9, cy - 1.6, cx + 1.9, cy + 1.6, fill=colour)
    if clock:
        p.ellipse(x1 - 3.5, y1 - 3.5, 7.3, fill=GOLD_LIGHT, outline=INK, width=OUTLINE)
        p.line([(x1 - 3.5, y1 - 8), (x1 - 3.5, y1 - 3.5), (x1 + 0.2, y1 - 1.5)], INK, 1.6)


def g_prenota(p):
    calendar(p, 3, 6, 24, 27, clock=True)


def g_libera(p):
    # An open padlock: the shackle raised and swung free.
    p.line([(11, 16), (11, 9.5)] + p.arc_points(17, 9.5, 6, 180, 360) + [(23, 11)],
           (110, 104, 100), 3.2)
    p.rect(6, 15, 26, 29, fill=GOLD, outline=INK, width=OUTLINE, r=2.5)
    p.ellipse(16, 20.5, 2.2, fill=INK)
    p.poly([(15, 21), (17, 21), (17.6, 26), (14.4, 26)], fill=INK)


def fork(p, x, y0, y1, colour=INK, w=1.0):
    # Upright fork: tines from y0, handle down to y1.
    t = (y1 - y0)
    for dx in (-2.4, 0, 2.4):
        p.line([(x + dx * w, y0), (x + dx * w, y0 + t * 0.3)], colour, 1.3 * w)
    p.rect(x - 3.1 * w, y0 + t * 0.28, x + 3.1 * w, y0 + t * 0.4, fill=colour, r=1.6 * w)
    p.line([(x, y0 + t * 0.38), (x, y1)], colour, 2.2 * w)


def knife(p, x, y0, y1, colour=INK, w=1.0):
    t = (y1 - y0)
    p.poly([(x - 1.6 * w, y0 + t * 0.48), (x - 1.6 * w, y0 + t * 0.12), (x - 0.6 * w, y0),
            (x + 1.7 * w, y0 + t * 0.05), (x + 1.7 * w, y0 + t * 0.48)], fill=colour)
    p.line([(x, y0 + t * 0.48), (x, y1)], colour, 2.4 * w)


def g_ordinazioni(p):
    p.rect(3.5, 5, 21.5, 29.5, fill=PAPER, outline=INK, width=OUTLINE, r=1)
    p.rect(3.5, 3, 21.5, 8, fill=WINE, outline=INK, width=OUTLINE, r=1)
    text_lines(p, 6.5, 18.5, [12.5, 16.5, 20.5, 24.5])
    fork(p, 26.5, 4, 30, colour=INK, w=1.0)


def gear(p, cx, cy, r_out, r_in, r_hole, teeth, fill):
    pts = []
    n = teeth * 4
    for i in range(n):
        a = 2 * math.pi * (i + 0.5) / n
        r = r_out if (i % 4) in (0, 1) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    p.poly(pts, fill=fill, outline=INK, width=OUTLINE)
    p.ellipse(cx, cy, r_hole, fill=(0, 0, 0, 0), outline=INK, width=OUTLINE)


def g_proprieta(p):
    gear(p, 16, 16, 13.5, 10.2, 4.4, 8, (118, 110, 104))


def bullet_list(p):
    for y in (7, 13.5, 20):
        p.rect(3, y - 1.8, 6.6, y + 1.8, fill=STONE, r=0.8)
        p.line([(9.5, y), (21, y)], STONE, 2.4)


def g_inserisci(p):
    bullet_list(p)
    badge(p, 23, 23, 7.5, TEAL, '+')


def g_rimuovi(p):
    bullet_list(p)
    badge(p, 23, 23, 7.5, WINE, '-')


def g_invia(p):
    p.poly([(2.5, 14.5), (29.5, 3.5), (13.5, 19)], fill=PAPER, outline=INK, width=OUTLINE)
    p.poly([(13.5, 19), (29.5, 3.5), (21, 28.5)], fill=TEAL_LIGHT, outline=INK, width=OUTLINE)
    p.poly([(13.5, 19), (15, 27.5), (18.3, 22.4)], fill=TEAL, outline=INK, width=OUTLINE)


def box(p, x0, y0, x1, y1):
    p.rect(x0, y0, x1, y1, fill=CARDBOARD, outline=INK, width=OUTLINE, r=0.8)
    mx = (x0 + x1) / 2
    p.rect(mx - 1.6, y0 + 0.9, mx + 1.6, y0 + (y1 - y0) * 0.45, fill=(240, 216, 170))


def g_inventario(p):
    box(p, 2.5, 16, 15.5, 29)
    box(p, 16.5, 16, 29.5, 29)
    box(p, 9.5, 3, 22.5, 16)


def g_menu(p):
    p.rect(6.5, 2.5, 25.5, 29.5, fill=WINE, outline=INK, width=OUTLINE, r=1.6)
    p.rect(9, 5, 23, 27, outline=GOLD_LIGHT, width=0.9)
    fork(p, 13.3, 8.5, 24, colour=GOLD_LIGHT, w=0.8)
    knife(p, 18.7, 8.5, 24, colour=GOLD_LIGHT, w=0.8)


def magnifier(p, cx=13, cy=13, r=8.6):
    p.line([(cx + r * 0.7, cy + r * 0.7), (28, 28)], WINE, 5.0)
    p.ellipse(cx, cy, r, fill=(228, 240, 240), outline=INK, width=3.0)
    p.line(p.arc_points(cx, cy, r * 0.6, 200, 260, steps=10), PAPER, 1.6)


def g_combo(p):
    magnifier(p)


BUTTON_GLYPHS = {
    'Annulla': g_annulla, 'Apri': g_apri, 'Chiudi': g_chiudi, 'Combo': g_combo,
    'Conto': g_conto, 'DocumentiFiscali': g_documentifiscali, 'Elimina': g_elimina,
    'Inserisci': g_inserisci, 'Inventario': g_inventario, 'Invia': g_invia,
    'Libera': g_libera, 'Modifica': g_modifica, 'Nuovo': g_nuovo, 'Occupa': g_occupa,
    'Ordinazioni': g_ordinazioni, 'Precedente': g_precedente, 'Prenota': g_prenota,
    'Primo': g_primo, 'Proprieta': g_proprieta, 'Rimuovi': g_rimuovi, 'Salva': g_salva,
    'Stampa': g_stampa, 'Successivo': g_successivo, 'Ultimo': g_ultimo,
    'Aiuto': g_aiuto, 'Menu': g_menu,
    # The electronic invoice of a document, and those of a period sent off at once.
    'FatturaElettronica': g_documentifiscali, 'EsportaFatture': g_invia,
}

NEVER_DISABLED = ('Aiuto', 'Menu')


# ---------------------------------------------------------------------------------------------
# Image-button faces: enabled (raised cream), disabled (flat grey, faded glyph), hover (lit, gold
# rim, warm glow). The glyph sits at the top of a bar button; the band below it is left empty for
# the caption the program writes (dark, grey or wine red by state).
# ---------------------------------------------------------------------------------------------
BUTTON_W, BUTTON_H = 64, 52         # bar buttons, with a caption band
GLYPH_BOX = (18.5, 3.5, 27.0)       # left, top and side of the glyph inside a bar button face
COMBO_SIZE = 22                     # the small search button beside a field


def faded(glyph):
    """Disabled look of a glyph: grey, light and a little transparent."""
    g = glyph.convert('LA')
    lum = g.getchannel('L').point(lambda v: round(158 + v * 0.30))
    alpha = g.getchannel('A').point(lambda a: round(a * 0.75))
    return Image.merge('RGBA', (lum, lum, lum, alpha))


def face_base(w, h, state):
    """The background of a face, supersampled, with the outside of its rounded corners filled."""
    im = Image.new('RGBA', (w * SS, h * SS), rgba(FACE_CORNER))
    p = Pen(im)
    r = 5 if min(w, h) > 30 else 3.5
    if state == 'Dis':
        p.rect(0.5, 0.5, w - 0.5, h - 0.5, fill=(228, 224, 218), outline=(200, 195, 188), width=1.0, r=r)
        return im
    if state == 'En':
        top, bottom, rim, rim_w = (253, 250, 244), (228, 217, 199), (176, 156, 128), 1.0
    else:
        top, bottom, rim, rim_w = (255, 253, 246), (250, 230, 184), GOLD, 2.0
    mask = Image.new('L', im.size, 0)
    Pen(mask).rect(0.5, 0.5, w - 0.5, h - 0.5, fill=255, r=r)
    grad = vertical_gradient(im.width, im.height, top, bottom, ease=1.4).convert('RGBA')
    im.paste(grad, (0, 0), mask)
    if state == 'On':
        # A warm glow rising from inside the rim.
        glow = Image.new('L', im.size, 0)
        Pen(glow).rect(1.5, 1.5, w - 1.5, h - 1.5, outline=255, width=3.0, r=r)
        glow = ImageChops.multiply(glow.filter(ImageFilter.GaussianBlur(3 * SS)), mask)
        glow = glow.point(lambda v: min(255, v * 2))
        im.paste(Image.new('RGBA', im.size, rgba(GOLD_LIGHT)), (0, 0), glow)
    else:
        # A thin light line under the top edge makes the enabled face look raised.
        Pen(im).line([(r, 1.6), (w - r, 1.6)], (255, 255, 255), 0.8, caps=False)
    Pen(im).rect(0.5, 0.5, w - 0.5, h - 0.5, outline=rim, width=rim_w, r=r)
    return im


def make_face(name, state, w, h, glyph_on_top=False):
    im = face_base(w, h, state)
    if glyph_on_top:
        gx, gy, side = GLYPH_BOX
    else:
        side = w * 0.74
        gx, gy = (w - side) / 2, (h - side) / 2
    glyph = layer(w, h)
    BUTTON_GLYPHS[name](Pen(glyph, gx, gy, side / 32.0))
    if state == 'Dis':
        glyph = faded(glyph)
    elif state == 'On':
        # A soft light halo behind the glyph.
        halo = glyph.getchannel('A').filter(ImageFilter.MaxFilter(5)).filter(
            ImageFilter.GaussianBlur(2.5 * SS)).point(lambda v: round(v * 0.8))
        im.paste(Image.new('RGBA', im.size, (255, 250, 230, 255)), (0, 0), halo)
    im = Image.alpha_composite(im, glyph)
    return down(im).convert('RGB')


def make_buttons():
    for name in BUTTON_GLYPHS:
        states = ('En', 'On') if name in NEVER_DISABLED else ('En', 'Dis', 'On')
        for state in states:
            if name == 'Combo':
                im = make_face(name, state, COMBO_SIZE, COMBO_SIZE)
            else:
                im = make_face(name, state, BUTTON_W, BUTTON_H, glyph_on_top=True)
            save_jpg(im, 'Themes/Default', 'jpgBtn%s%s.jpg' % (state, name))


ROOM_DOTS = {'A': WINE, 'B': TEAL, 'C': GOLD, 'D': (104, 128, 64)}


def make_room_buttons():
    """The room selectors of the table panel: a coloured dot, then room for the room's name."""
    w, h = 96, 30
    for room, dot in ROOM_DOTS.items():
        im = face_base(w, h, 'En')
        p = Pen(im)
        p.ellipse(14, 15, 5.2, fill=dot, outline=INK, width=1.0)
        p.ellipse(12.6, 13.4, 1.6, fill=mix(dot, (255, 255, 255), 0.55))
        save_jpg(down(im).convert('RGB'), 'Themes/Default', 'jpgBtnSala%s.jpg' % room)


def make_spinners():
    shapes = {
        'Up': [(8, 3.5), (14, 12), (2, 12)],
        'Down': [(8, 12.5), (14, 4), (2, 4)],
        'Left': [(3.5, 8), (12, 2), (12, 14)],
        'Right': [(12.5, 8), (4, 2), (4, 14)],
    }
    for name, tri in shapes.items():
        im = layer(16, 16)
        Pen(im).poly(tri, fill=WINE, outline=WINE_DARK, width=1.2)
        save_gif(down(im), 'Themes/Default', 'gifSpin%s.gif' % name, MATTE_DIALOG)


# ---------------------------------------------------------------------------------------------
# Screen icons, 24 x 24, in the glyph style of the buttons.
# ---------------------------------------------------------------------------------------------
def i_agenda(p):
    calendar(p, 3, 6, 29, 29)


def i_aliquoteiva(p):
    # A price tag with a percent sign.
    p.poly([(3, 16), (14, 4), (28.5, 4), (28.5, 28), (14, 28)], fill=GOLD_LIGHT, outline=INK,
           width=OUTLINE)
    p.ellipse(9.5, 16, 2, fill=PAPER, outline=INK, width=1.2)
    p.ellipse(17, 10.5, 2.6, outline=WINE, width=2.2)
    p.ellipse(24, 21.5, 2.6, outline=WINE, width=2.2)
    p.line([(24.5, 9), (16.5, 23)], WINE, 2.4)


def i_anagrafiche(p):
    p.rect(2, 6, 30, 27, fill=PAPER, outline=INK, width=OUTLINE, r=2)
    p.ellipse(10, 13, 3.4, fill=WINE)
    p.pie(10, 24.5, 6, 7, 180, 360, fill=WINE)
    for y, x1 in ((12, 27), (16.5, 27), (21, 23)):
        p.line([(18, y), (x1, y)], STONE, 1.8)


def i_azienda(p):
    p.rect(4, 12, 28, 29, fill=PAPER, outline=INK, width=OUTLINE)
    p.rect(13, 19, 19, 29, fill=WINE, outline=INK, width=1.2)                       # door
    p.rect(6.5, 17, 11, 22, fill=TEAL_LIGHT, outline=INK, width=1.0)
    p.rect(21, 17, 25.5, 22, fill=TEAL_LIGHT, outline=INK, width=1.0)
    stripes = 6
    sw = 28.0 / stripes
    for i in range(stripes):                                                        # awning
        x = 2 + i * sw
        p.poly([(x, 6), (x + sw, 6), (x + sw, 12), (x, 12)], fill=WINE if i % 2 == 0 else PAPER)
        p.pie(x + sw / 2, 12, sw / 2, 2.6, 0, 180, fill=WINE if i % 2 == 0 else PAPER)
    p.rect(2, 6, 30, 12, outline=INK, width=1.2)
    p.rect(4, 2.5, 28, 6, fill=GOLD, outline=INK, width=1.2)


def i_cerca(p):
    magnifier(p, 13, 13, 9.5)


def i_classi(p):
    # Stacked layers: the categories and sub-categories of the items.
    for dy, colour in ((10, TEAL), (5, GOLD), (0, WINE)):
        p.poly([(16, 4 + dy), (29, 10.5 + dy), (16, 17 + dy), (3, 10.5 + dy)], fill=colour,
               outline=INK, width=OUTLINE * 0.8)


def i_documentifiscali(p):
    receipt(p, 5, 2.5, 27, 29.5, teeth=4)
    p.text(16, 14.5, '€', 'DejaVuSans-Bold.ttf', 17, WINE)


def envelope(p, x0, y0, x1, y1, fill=PAPER):
    p.rect(x0, y0, x1, y1, fill=fill, outline=INK, width=OUTLINE, r=1.2)
    mx = (x0 + x1) / 2
    p.line([(x0 + 0.8, y0 + 1), (mx, y0 + (y1 - y0) * 0.58), (x1 - 0.8, y0 + 1)], INK, OUTLINE)
    p.line([(x0 + 1, y1 - 1), (x0 + (x1 - x0) * 0.38, y0 + (y1 - y0) * 0.45)], STONE, 1.0)
    p.line([(x1 - 1, y1 - 1), (x1 - (x1 - x0) * 0.38, y0 + (y1 - y0) * 0.45)], STONE, 1.0)


def i_emailer(p):
    envelope(p, 2, 7, 30, 26)
    p.ellipse(25, 8, 4.2, fill=WINE, outline=PAPER, width=1.2)


def i_guidainlinea(p):
    # A lifebuoy: white ring with four wine bands.
    p.ellipse(16, 16, 13.5, fill=PAPER, outline=INK, width=OUTLINE)
    for a in (45, 135, 225, 315):
        p.pie(16, 16, 13, 13, a - 20, a + 20, fill=WINE)
    p.ellipse(16, 16, 6.2, fill=(0, 0, 0, 0), outline=INK, width=OUTLINE)
    p.ellipse(16, 16, 13.5, outline=INK, width=OUTLINE)


def i_impostapagina(p):
    g_stampa(p)
    p.rect(18, 15, 30.5, 30.5, fill=PAPER, outline=INK, width=OUTLINE * 0.8)
    gear(p, 24.2, 22.8, 5.6, 4.1, 1.7, 6, GOLD)


def i_internet(p):
    p.ellipse(16, 16, 13.5, fill=TEAL_LIGHT, outline=INK, width=OUTLINE)
    p.ellipse(16, 16, 6, 13.2, outline=TEAL, width=1.4)
    p.line([(16, 2.8), (16, 29.2)], TEAL, 1.4)
    p.line([(2.8, 16), (29.2, 16)], TEAL, 1.4)
    p.line(p.arc_points(16, 2, 13, 60, 120, steps=12), TEAL, 1.3)
    p.line(p.arc_points(16, 30, 13, 240, 300, steps=12), TEAL, 1.3)
    p.ellipse(16, 16, 13.5, outline=INK, width=OUTLINE)


def i_menu(p):
    g_menu(p)


def i_movimentazione(p):
    box(p, 7, 5, 25, 27)
    p.arrow([(0.5, 21), (13.5, 21)], TEAL, width=3.4, head=3.8)
    p.arrow([(18, 11), (31.5, 11)], WINE, width=3.4, head=3.8)


def coin(p, cx, cy, rx=8.5, ry=3.2, depth=2.4):
    p.rect(cx - rx, cy, cx + rx, cy + depth, fill=GOLD_DARK)
    p.ellipse(cx, cy + depth, rx, ry, fill=GOLD_DARK, outline=INK, width=1.2)
    p.rect(cx - rx + 0.6, cy, cx + rx - 0.6, cy + depth, fill=GOLD_DARK)
    p.line([(cx - rx, cy), (cx - rx, cy + depth)], INK, 1.2, caps=False)
    p.line([(cx + rx, cy), (cx + rx, cy + depth)], INK, 1.2, caps=False)
    p.ellipse(cx, cy, rx, ry, fill=GOLD_LIGHT, outline=INK, width=1.2)


def i_movimenticassa(p):
    # A banknote behind a stack of coins.
    p.rect(2, 4, 26, 17, fill=(186, 216, 190), outline=INK, width=OUTLINE, r=1)
    p.ellipse(14, 10.5, 3.6, fill=(120, 170, 128))
    for y in (26, 22.5, 19):
        coin(p, 20.5, y)


def folder(p, x0, y0, x1, y1, fill=GOLD_LIGHT):
    h = y1 - y0
    p.poly([(x0, y0), (x0 + (x1 - x0) * 0.4, y0), (x0 + (x1 - x0) * 0.5, y0 + h * 0.2),
            (x1, y0 + h * 0.2), (x1, y1), (x0, y1)], fill=fill, outline=INK, width=OUTLINE * 0.8)
    p.line([(x0 + 0.5, y0 + h * 0.38), (x1 - 0.5, y0 + h * 0.38)], GOLD_DARK, 1.0, caps=False)


def i_percorsi(p):
    p.line([(7, 11), (7, 25), (15, 25)], INK, 1.6)
    p.line([(7, 17), (15, 17)], INK, 1.6)
    folder(p, 2, 3, 14, 12)
    folder(p, 15, 12.5, 29, 21.5)
    folder(p, 15, 21, 29, 30)


def i_progressivi(p):
    # A counter with three number wheels.
    p.rect(1.5, 6.5, 30.5, 25.5, fill=(96, 88, 84), outline=INK, width=OUTLINE, r=2.5)
    for i, ch in enumerate('123'):
        x = 3.8 + i * 8.5
        p.rect(x, 9, x + 7.6, 23, fill=PAPER, outline=INK, width=0.9, r=0.8)
        p.text(x + 3.9, 16.3, ch, 'DejaVuSans-Bold.ttf', 12, WINE)


def i_promemoria(p):
    # A bell.
    p.poly([(4.5, 24), (7.5, 20), (7.7, 13)] + p.arc_points(16, 13, 8.3, 180, 360, steps=24) +
           [(24.3, 20), (27.5, 24)], fill=GOLD, outline=INK, width=OUTLINE)
    p.ellipse(16, 26.8, 3, fill=GOLD_DARK, outline=INK, width=1.2)
    p.rect(3.5, 23, 28.5, 25.5, fill=GOLD_LIGHT, outline=INK, width=1.2, r=1.2)
    p.ellipse(16, 3.8, 1.9, fill=GOLD_DARK, outline=INK, width=1.0)
    p.line(p.arc_points(16, 13, 5.5, 200, 250, steps=8), GOLD_LIGHT, 1.5)


def i_rubrica(p):
    # A phone book: wine cover with alphabet tabs and a handset.
    for i, colour in enumerate((TEAL, GOLD, WINE_LIGHT)):
        p.rect(24, 6 + i * 7, 29, 11.5 + i * 7, fill=colour, outline=INK, width=1.0, r=1)
    p.rect(4, 2.5, 26, 29.5, fill=WINE, outline=INK, width=OUTLINE, r=1.5)
    p.line([(7, 3.5), (7, 28.5)], WINE_DARK, 1.2, caps=False)
    handset = [(11, 10), (14, 9), (15.5, 12.5), (13.5, 14), (16, 18.5), (18, 17.5), (20.5, 20),
               (19, 23.5), (16, 23.5), (11.5, 17)]
    p.poly(handset, fill=GOLD_LIGHT)


def chair(p, cx, cy, angle, w=12.0, depth=9.0, seat=None, back=None, outline=None):
    """A chair seen from above at (cx, cy); angle points from the table out to the back rail."""
    seat = seat or (150, 132, 116)
    back = back or (104, 90, 80)
    outline = outline or (66, 56, 50)
    hw, hd = w / 2, depth / 2
    rot = angle - 90
    p.poly(rotated([(-hw, -hd), (hw, -hd), (hw, hd), (-hw, hd)], cx, cy, rot), fill=seat,
           outline=outline, width=1.0)
    p.poly(rotated([(-hw - 0.4, hd - 2.6), (hw + 0.4, hd - 2.6), (hw + 0.4, hd + 0.4),
                    (-hw - 0.4, hd + 0.4)], cx, cy, rot), fill=back, outline=outline, width=1.0)


def i_sala(p):
    # A laid table between two chairs, seen from the side.
    wood, edge = (150, 108, 64), INK
    for sx in (1, -1):
        bx = 16 - sx * 13.5                                     # back of the chair
        sx0, sx1 = sorted((bx, bx + sx * 7))
        p.rect(bx - 1.6, 8, bx + 1.6, 29.5, fill=wood, outline=edge, width=1.1, r=1)
        p.rect(sx0 - 1.2, 20.5, sx1 + 1.2, 23.5, fill=wood, outline=edge, width=1.1, r=0.8)
        leg = bx + sx * 6.5
        p.rect(leg - 1.1, 23, leg + 1.1, 29.5, fill=wood, outline=edge, width=1.0)
    p.rect(10.5, 15, 12.8, 29.5, fill=wood, outline=edge, width=1.0)      # table legs
    p.rect(19.2, 15, 21.5, 29.5, fill=wood, outline=edge, width=1.0)
    p.poly([(7, 12), (25, 12), (26, 20), (6, 20)], fill=WINE, outline=edge, width=1.3)   # cloth
    p.rect(6.5, 10.5, 25.5, 13, fill=PAPER, outline=edge, width=1.1, r=0.6)
    p.rect(14.5, 5, 17.5, 10.5, fill=GOLD_LIGHT, outline=edge, width=1.0, r=0.6)        # candle
    p.ellipse(16, 3.2, 1.3, 1.8, fill=(236, 128, 22))


def i_situazionescorte(p):
    # Warehouse shelves with boxes and a level gauge beside them.
    p.rect(2.5, 2.5, 22, 29.5, outline=INK, width=OUTLINE)
    for y in (11.5, 20.5):
        p.line([(2.5, y), (22, y)], INK, OUTLINE, caps=False)
    box(p, 5, 5.5, 11.5, 11.5)
    box(p, 12.5, 6.5, 19, 11.5)
    box(p, 5, 14, 13, 20.5)
    box(p, 5, 24, 11, 29.5)
    box(p, 12, 23, 19.5, 29.5)
    p.rect(24.5, 2.5, 30, 29.5, fill=PAPER, outline=INK, width=1.3, r=1.2)
    p.rect(25.8, 13, 28.7, 28.2, fill=TEAL, r=0.6)


def i_sommario(p):
    # An open book.
    p.poly([(16, 8), (16, 28), (2, 26), (2, 6)], fill=PAPER, outline=INK, width=OUTLINE)
    p.poly([(16, 8), (30, 6), (30, 26), (16, 28)], fill=PAPER, outline=INK, width=OUTLINE)
    for i in range(4):
        y = 11.5 + i * 4
        p.line([(5, y - 0.4), (13, y + 0.6)], WINE if i == 0 else STONE, 1.5)
        p.line([(19, y + 0.6), (27, y - 0.4)], STONE, 1.5)
    p.poly([(20, 2), (24, 2), (24, 10), (22, 8.3), (20, 10)], fill=WINE, outline=INK, width=0.8)


def i_statistiche(p):
    for x0, top, colour in ((5, 16, TEAL), (12.5, 8, GOLD), (20, 3.5, WINE)):
        p.rect(x0, top, x0 + 6, 27, fill=colour, outline=INK, width=OUTLINE * 0.8)
    p.line([(2.5, 28), (29.5, 28)], INK, 2.0)
    p.line([(2.5, 28), (2.5, 3)], INK, 1.6)


def i_titoli(p):
    # A name tag on its clip.
    p.rect(12.5, 2, 19.5, 8, fill=STONE_LIGHT, outline=INK, width=1.2, r=1)
    p.rect(2, 6, 30, 28, fill=PAPER, outline=INK, width=OUTLINE, r=2)
    p.rect(2, 6, 30, 13, fill=WINE, outline=INK, width=OUTLINE, r=2)
    p.rect(13.5, 3.8, 18.5, 5.5, fill=INK)
    p.line([(7, 18.5), (25, 18.5)], CHARCOAL, 2.4)
    p.line([(9, 23.5), (23, 23.5)], STONE, 1.6)


def i_unitadimisura(p):
    # A ruler lying across the box.
    L, hw = 38.0, 5.0
    def along(seq):
        return rotated(seq, 16, 16, -40)
    p.poly(along([(-L / 2, -hw), (L / 2, -hw), (L / 2, hw), (-L / 2, hw)]), fill=GOLD_LIGHT,
           outline=INK, width=OUTLINE)
    for i in range(1, 12):
        x = -L / 2 + i * L / 12
        tick = 4.2 if i % 3 == 0 else 2.4
        p.line(along([(x, -hw + 0.4), (x, -hw + tick)]), INK, 1.1, caps=False)


def i_vocidimenu(p):
    p.ellipse(16, 16, 13.5, fill=PAPER, outline=INK, width=OUTLINE)
    p.ellipse(16, 16, 9, outline=GOLD, width=1.3)
    fork(p, 11, 5, 27.5, colour=WINE, w=1.05)
    knife(p, 21, 5, 27.5, colour=WINE, w=1.05)


ICONS = {
    'Agenda': i_agenda, 'AliquoteIVA': i_aliquoteiva, 'Anagrafiche': i_anagrafiche,
    'Azienda': i_azienda, 'Cerca': i_cerca, 'Classi': i_classi,
    'DocumentiFiscali': i_documentifiscali, 'EMailer': i_emailer,
    'GuidaInLinea': i_guidainlinea, 'ImpostaPagina': i_impostapagina, 'Internet': i_internet,
    'Menu': i_menu, 'Movimentazione': i_movimentazione, 'MovimentiCassa': i_movimenticassa,
    'Percorsi': i_percorsi, 'Progressivi': i_progressivi, 'Promemoria': i_promemoria,
    'Rubrica': i_rubrica, 'Sala': i_sala, 'SituazioneScorte': i_situazionescorte,
    'Sommario': i_sommario, 'Statistiche': i_statistiche, 'Titoli': i_titoli,
    'UnitaDiMisura': i_unitadimisura, 'VociDiMenu': i_vocidimenu,
}
ICON_SIZE = 24


def draw_icon(name, size=ICON_SIZE):
    im = layer(size, size)
    ICONS[name](Pen(im, 0, 0, size / 32.0))
    return down(im)


def make_icons():
    for name in ICONS:
        save_gif(draw_icon(name), 'Icons', 'gif%s.gif' % name, MATTE_DIALOG)


# ---------------------------------------------------------------------------------------------
# Table icons, 64 x 64, seen from above: type A..E gives the shape, situation 0..6 the colour of
# the table top's rim. The middle of every top stays light and plain for the table number.
# ---------------------------------------------------------------------------------------------
TABLE_SIZE = 64
RIM = 4.5


def table_top_rect(p, x0, y0, x1, y1, colour, r=3.0):
    p.rect(x0, y0, x1, y1, fill=colour, outline=mix(colour, (0, 0, 0), 0.42), width=1.3, r=r)
    p.rect(x0 + RIM, y0 + RIM, x1 - RIM, y1 - RIM, fill=mix(PAPER, colour, 0.10),
           outline=mix(colour, (0, 0, 0), 0.2), width=0.8, r=max(0.5, r - 2))


def table_top_round(p, cx, cy, r, colour):
    p.ellipse(cx, cy, r, fill=colour, outline=mix(colour, (0, 0, 0), 0.42), width=1.3)
    p.ellipse(cx, cy, r - RIM, fill=mix(PAPER, colour, 0.10),
              outline=mix(colour, (0, 0, 0), 0.2), width=0.8)


def t_square(p, colour):            # A: square table for two to four
    for ang, (x, y) in ((270, (32, 12.5)), (90, (32, 51.5)), (180, (12.5, 32)), (0, (51.5, 32))):
        chair(p, x, y, ang, w=15, depth=10)
    table_top_rect(p, 17, 17, 47, 47, colour)


def t_round(p, colour):             # B: round table with five chairs
    for k in range(5):
        a = -90 + 72 * k
        chair(p, 32 + 23.5 * math.cos(math.radians(a)), 32 + 23.5 * math.sin(math.radians(a)),
              a, w=13, depth=9.5)
    table_top_round(p, 32, 32, 17.5, colour)


def t_long(p, colour):              # C: long rectangular table for six
    for x in (16, 32, 48):
        chair(p, x, 15.5, 270, w=13, depth=9.5)
        chair(p, x, 48.5, 90, w=13, depth=9.5)
    table_top_rect(p, 3.5, 19.5, 60.5, 44.5, colour)


def t_booth(p, colour):             # D: booth, an upholstered bench along one side
    sofa_back, sofa_seat, edge = (104, 90, 80), (150, 132, 116), (66, 56, 50)
    p.rect(4, 3, 60, 21, fill=sofa_back, outline=edge, width=1.0, r=3)
    for i in range(3):
        x0 = 9 + i * 15.4
        p.rect(x0, 8.5, x0 + 15, 20.5, fill=sofa_seat, outline=edge, width=0.9, r=2)
    chair(p, 22, 50.5, 90, w=14, depth=10)
    chair(p, 42, 50.5, 90, w=14, depth=10)
    table_top_rect(p, 8.5, 19.5, 55.5, 45.5, colour)


def t_banquet(p, colour):           # E: large round banquet table for eight
    for k in range(8):
        a = -90 + 45 * k
        chair(p, 32 + 26.3 * math.cos(math.radians(a)), 32 + 26.3 * math.sin(math.radians(a)),
              a, w=11, depth=8.5)
    table_top_round(p, 32, 32, 21, colour)
    p.ellipse(32, 32, 21 - RIM - 1.6, outline=mix(colour, PAPER, 0.45), width=0.8)


TABLE_TYPES = {'A': t_square, 'B': t_round, 'C': t_long, 'D': t_booth, 'E': t_banquet}


def draw_table(kind, situation):
    im = layer(TABLE_SIZE, TABLE_SIZE)
    TABLE_TYPES[kind](Pen(im), SITUATION_COLOURS[situation])
    return down(im)


def make_tables():
    for kind in TABLE_TYPES:
        for situation in range(len(SITUATION_COLOURS)):
            save_gif(draw_table(kind, situation), 'Tables', 'gif%s%d.gif' % (kind, situation),
                     MATTE_FLOOR)


# ---------------------------------------------------------------------------------------------
# The hand pointer over clickable controls: white glove, dark outline, index finger up.
# ---------------------------------------------------------------------------------------------
HAND_HOTSPOT = (12, 0)     # tip of the index finger, in pixels of the 32 x 32 picture


def make_hand():
    n = 32
    mask = Image.new('L', (n * SS, n * SS), 0)
    m = Pen(mask)
    m.rect(10, 1.2, 14.6, 19, fill=255, r=2.3)                 # index finger
    for x0, top in ((14.4, 10.2), (18.3, 11.2), (22.2, 12.6)):  # curled fingers (knuckles)
        m.rect(x0, top, x0 + 4.2, 21, fill=255, r=2.1)
    m.rect(10, 15, 26.4, 27.5, fill=255, r=4)                  # palm
    m.poly([(4.5, 17.8), (7.4, 15.8), (12, 21), (12, 26), (9.5, 26)], fill=255)   # thumb
    m.ellipse(5.8, 17.6, 2.2, fill=255)
    m.rect(11.5, 24.5, 25, 30.5, fill=255, r=1)                # cuff
    outline = mask.filter(ImageFilter.MaxFilter(2 * round(1.1 * SS) + 1))
    im = Image.new('RGBA', mask.size, (0, 0, 0, 0))
    im.paste(Image.new('RGBA', mask.size, (24, 22, 20, 255)), (0, 0), outline)
    im.paste(Image.new('RGBA', mask.size, (255, 255, 255, 255)), (0, 0), mask)
    p = Pen(im)
    for x in (18.45, 22.35):                                   # gaps between the knuckles
        p.line([(x, 12.8), (x, 17.5)], (24, 22, 20), 0.9)
    p.line([(14.5, 13), (14.5, 17.5)], (24, 22, 20), 0.9)
    p.line([(11.8, 24.6), (25.2, 24.6)], (24, 22, 20), 1.0, caps=False)
    small = down(im)
    a = small.getchannel('A').point(lambda v: 255 if v >= 100 else 0)
    small.putalpha(a)
    path = out_path('Icons', 'icoLink.ico')
    small.save(path, format='ICO', sizes=[(32, 32)], bitmap_format='bmp')
    written.append(path)
    return small


# ---------------------------------------------------------------------------------------------
# Credits: the splash screen and the about box picture, a table setting seen from above.
# ---------------------------------------------------------------------------------------------
SILVER = (138, 134, 130)


def shadow(im, draw_shape, blur, offset, strength):
    """Adds a soft shadow of a shape drawn by draw_shape(Pen) onto a supersampled picture."""
    m = Image.new('L', im.size, 0)
    draw_shape(Pen(m, offset[0], offset[1]))
    m = m.filter(ImageFilter.GaussianBlur(blur * SS)).point(lambda v: round(v * strength))
    im.paste(Image.new('RGBA', im.size, (90, 62, 40, 255)), (0, 0), m)


def table_setting(im, cx, cy, R):
    p = Pen(im)
    fx, kx = cx - R * 1.33, cx + R * 1.33
    y0, y1 = cy - R * 0.98, cy + R * 0.98
    # Napkin under the fork.
    nw = R * 0.30
    shadow(im, lambda q: q.rect(fx - nw, cy - R * 1.08, fx + nw, cy + R * 1.08, fill=255,
                                r=R * 0.04), R * 0.05, (R * 0.02, R * 0.03), 0.35)
    p.rect(fx - nw, cy - R * 1.08, fx + nw, cy + R * 1.08, fill=WINE, r=R * 0.04)
    p.line([(fx - nw + R * 0.07, cy - R * 1.08), (fx - nw + R * 0.07, cy + R * 1.08)],
           GOLD, R * 0.025, caps=False)
    p.line([(fx + nw - R * 0.07, cy - R * 1.08), (fx + nw - R * 0.07, cy + R * 1.08)],
           GOLD, R * 0.025, caps=False)
    # Plate with its shadow, rim, gold ring and a slightly shaded well.
    shadow(im, lambda q: q.ellipse(cx, cy, R, fill=255), R * 0.06, (R * 0.03, R * 0.05), 0.45)
    p.ellipse(cx, cy, R, fill=PAPER, outline=(214, 204, 188), width=max(0.8, R * 0.015))
    p.ellipse(cx, cy, R * 0.90, outline=GOLD, width=max(0.8, R * 0.018))
    p.ellipse(cx, cy, R * 0.64, fill=(248, 243, 234), outline=(226, 216, 200),
              width=max(0.8, R * 0.015))
    p.line(p.arc_points(cx, cy, R * 0.78, 200, 250, steps=20), (255, 255, 255), R * 0.05)
    # Fork and knife.
    shadow(im, lambda q: (fork(q, fx, y0, y1, 255, R * 0.034), knife(q, kx, y0, y1, 255, R * 0.034)),
           R * 0.02, (R * 0.02, R * 0.03), 0.35)
    fork(p, fx, y0, y1, SILVER, R * 0.034)
    knife(p, kx, y0, y1, SILVER, R * 0.034)
    # A glass of red wine, seen from above.
    gx, gy, gr = cx + R * 1.30, cy - R * 1.45, R * 0.30
    shadow(im, lambda q: q.ellipse(gx, gy, gr, fill=255), R * 0.03, (R * 0.03, R * 0.04), 0.3)
    p.ellipse(gx, gy, gr, fill=(236, 236, 232), outline=(176, 172, 168), width=max(0.7, R * 0.012))
    p.ellipse(gx, gy, gr * 0.72, fill=WINE, outline=WINE_DARK, width=max(0.7, R * 0.01))
    p.line(p.arc_points(gx, gy, gr * 0.52, 200, 245, steps=10), WINE_LIGHT, R * 0.03)


def credits_background(w, h, seed):
    base = vertical_gradient(w, h, CREAM_LIGHT, mix(CREAM, CREAM_DARK, 0.5), ease=1.2)
    base = add_texture(base, tiled(linen_tile(128, seed, 5), w + 128, h + 128).crop((0, 0, w, h)))
    return base.resize((w * SS, h * SS), Image.BICUBIC).convert('RGBA')


def frame(p, w, h):
    p.rect(2, 2, w - 2, h - 2, outline=WINE, width=2.6)
    p.rect(6, 6, w - 6, h - 6, outline=GOLD, width=0.9)


def make_splash():
    w, h = 400, 263
    im = credits_background(w, h, 31)
    table_setting(im, 104, 150, 56)
    frame(Pen(im), w, h)
    out = down(im).convert('RGB')
    d = ImageDraw.Draw(out)
    cx = 302
    d.text((cx, 118), 'Ormella 3', font=font('DejaVuSerifCondensed-Bold.ttf', 34), fill=WINE,
           anchor='ms')
    d.line([(cx - 62, 134), (cx - 8, 134)], fill=GOLD, width=1)
    d.line([(cx + 8, 134), (cx + 62, 134)], fill=GOLD, width=1)
    d.polygon([(cx, 130), (cx + 4, 134), (cx, 138), (cx - 4, 134)], fill=GOLD)
    # The line under the ornament (y 146 to 166) is left for the subtitle the program writes.
    return out


def make_about():
    w, h = 160, 200
    im = credits_background(w, h, 32)
    table_setting(im, 80, 92, 40)
    frame(Pen(im), w, h)
    out = down(im).convert('RGB')
    d = ImageDraw.Draw(out)
    d.text((80, 176), 'Ormella 3', font=font('DejaVuSerifCondensed-Bold.ttf', 18), fill=WINE,
           anchor='ms')
    return out


# ---------------------------------------------------------------------------------------------
def main():
    theme = 'Themes/Default'
    save_jpg(make_child_background(), theme, 'jpgChild.jpg')
    save_jpg(make_toolbar_background(), theme, 'jpgToolbar.jpg')
    save_jpg(make_floor(), theme, 'jpgSala.jpg')
    make_buttons()
    make_room_buttons()
    make_spinners()
    make_icons()
    make_hand()
    make_tables()
    save_jpg(make_splash(), 'Credits', 'jpgSplashScreen.jpg')
    save_jpg(make_about(), 'Credits', 'jpgAboutBox.jpg')
    for folder in sorted({os.path.relpath(os.path.dirname(f), OUT) for f in written}):
        n = sum(1 for f in written if os.path.relpath(os.path.dirname(f), OUT) == folder)
        print('%-16s %3d files' % (folder, n))
    print('%d pictures written under %s' % (len(written), OUT))


if __name__ == '__main__':
    sys.exit(main())
