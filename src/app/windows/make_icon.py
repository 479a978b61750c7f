#!/usr/bin/env python3
"""Draws the logo at the sizes Windows asks for and packs them into one .ico file.

    make_icon.py RSVG_CONVERT DRAWING.svg OUTPUT.ico

Every picture is stored as PNG, which Windows reads in icons of any size since Vista.
"""
import struct
import subprocess
import sys

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def main(rsvg_convert: str, drawing: str, output: str) -> None:
    pictures = [
        subprocess.run([rsvg_convert, "-w", str(size), "-h", str(size), "-f", "png", drawing],
                       check=True, capture_output=True).stdout
        for size in SIZES
    ]
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    directory = b""
    for size, picture in zip(SIZES, pictures):
        # A width or height of 256 is written as 0; 32 bits per pixel; one plane.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(picture), offset)
        offset += len(picture)
    with open(output, "wb") as file:
        file.write(header + directory + b"".join(pictures))


if __name__ == "__main__":
    main(*sys.argv[1:])
