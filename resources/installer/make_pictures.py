#!/usr/bin/python3
"""Draws the launcher's pictures: the splash bitmap (400 x 260, 24 bits per pixel, BMP) and the
program icon at 16, 32 and 48 pixels (PNG). Run it from anywhere; it writes next to itself:

    /usr/bin/python3 resources/installer/make_pictures.py

Needs python3-pil and the Nanum fonts (fonts-nanum), both in the project's package list."""
import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_DIR = "/usr/share/fonts/truetype/nanum"


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def vertical_gradient(width, height, top, bottom):
    image = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (width - 1, y)], fill=colour)
    return image


def orbit(draw, centre, radii, tilt_degrees, colour, width):
    """A tilted ellipse drawn as a closed polyline."""
    cx, cy = centre
    rx, ry = radii
    tilt = math.radians(tilt_degrees)
    points = []
    for step in range(181):
        a = 2 * math.pi * step / 180
        x, y = rx * math.cos(a), ry * math.sin(a)
        points.append((cx + x * math.cos(tilt) - y * math.sin(tilt),
                       cy + x * math.sin(tilt) + y * math.cos(tilt)))
    draw.line(points, fill=colour, width=width, joint="curve")
    return points


def disc(draw, centre, radius, fill, outline=None):
    cx, cy = centre
    draw.ellipse([cx - radius, cy - radius, cx + radius, cy + radius], fill=fill, outline=outline)


def splash():
    width, height = 400, 260
    image = vertical_gradient(width, height, (18, 40, 92), (6, 14, 38))
    draw = ImageDraw.Draw(image)
    # A few fixed stars.
    for i in range(60):
        x = (i * 97 + 31) % width
        y = (i * 53 + 17) % 150
        shade = 120 + (i * 37) % 120
        draw.point((x, y), fill=(shade, shade, min(255, shade + 30)))
    centre = (300, 82)
    points = orbit(draw, centre, (78, 24), -18, (120, 170, 255), 2)
    disc(draw, centre, 26, (250, 190, 70), (255, 225, 140))
    disc(draw, points[40], 7, (140, 230, 200))
    draw.text((28, 120), "Melvar Orbita", font=font("NanumSquareB.ttf", 34),
              fill=(255, 255, 255))
    draw.text((30, 162), "for Adept", font=font("NanumGothicBold.ttf", 20), fill=(190, 210, 255))
    draw.line([(30, 198), (370, 198)], fill=(80, 110, 180), width=1)
    draw.text((30, 210), "설치 프로그램", font=font("NanumGothic.ttf", 16), fill=(220, 225, 240))
    image.save(os.path.join(HERE, "splash.bmp"), "BMP")


def icon(size):
    scale = 4  # drawn large, then reduced, for smooth edges
    big = size * scale
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, big - 1, big - 1], radius=big // 5, fill=(22, 48, 110, 255))
    centre = (big / 2, big / 2)
    points = orbit(draw, centre, (big * 0.40, big * 0.14), -25, (130, 180, 255, 255),
                   max(scale, big // 24))
    disc(draw, centre, big * 0.20, (250, 190, 70, 255))
    disc(draw, points[30], big * 0.07, (140, 230, 200, 255))
    image.resize((size, size), Image.LANCZOS).save(os.path.join(HERE, f"icon-{size}.png"), "PNG")


if __name__ == "__main__":
    splash()
    for size in (16, 32, 48):
        icon(size)
