#!/usr/bin/python3
"""What a modder scripts today: Pillow's Image.save(..., "PNG") of pictures
already decoded. Loads every BMP of SOURCE into memory first, then saves each
as PNG into TARGET with Pillow's defaults, and prints the seconds the saves
took (wall clock, then processor time) and the bytes written.

Usage: pillow_png_save.py SOURCE TARGET
"""

import os
import sys
import time

from PIL import Image


def load_pictures(source):
    pictures = []
    for name in sorted(os.listdir(source)):
        if name.endswith(".bmp"):
            picture = Image.open(os.path.join(source, name))
            picture.load()
            pictures.append((os.path.splitext(name)[0] + ".png", picture))
    return pictures


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pillow_png_save.py SOURCE TARGET")
    source, target = sys.argv[1:]
    pictures = load_pictures(source)
    wall_start, processor_start = time.perf_counter(), time.process_time()
    for name, picture in pictures:
        picture.save(os.path.join(target, name), "PNG")
    wall = time.perf_counter() - wall_start
    processor = time.process_time() - processor_start
    written = sum(os.path.getsize(os.path.join(target, name)) for name, _ in pictures)
    print(f"{wall:.4f} {processor:.4f} {written}")


if __name__ == "__main__":
    main()
