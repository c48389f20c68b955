#!/usr/bin/python3
"""Runs the example host and checks the BMP file it writes.

The header must be a plain 24-bit BI_RGB bitmap whose size field is the
file's length, and the steel must show where the camera the example prints
puts a column, in the colour the fixed-function lighting equation gives a
flange facing the camera.
"""
import re
import struct
import subprocess
import sys


def numbers(text):
    return [float(n) for n in text.split()]


def parse(output):
    camera = re.search(r"camera: parallel location (\S+ \S+ \S+) direction (\S+ \S+ \S+) up (\S+ \S+ \S+) "
                       r"units-per-pixel (\S+) size (\d+) (\d+)", output)
    colours = re.search(r"steel (\d+ \d+ \d+) ambient (\d+ \d+ \d+) light (\d+ \d+ \d+) towards (\S+ \S+ \S+)",
                        output)
    background = re.search(r"background (\d+ \d+ \d+)", output)
    frame = re.search(r"frame: columns at y = (\S+) and (\S+) from z = 0 to ([-0-9.e]+)", output)
    if not camera or not colours or not background or not frame:
        sys.exit("the example did not print its camera, colours and frame:\n" + output)
    return {
        "location": numbers(camera.group(1)), "direction": numbers(camera.group(2)), "up": numbers(camera.group(3)),
        "scale": float(camera.group(4)), "width": int(camera.group(5)), "height": int(camera.group(6)),
        "steel": numbers(colours.group(1)), "ambient": numbers(colours.group(2)),
        "light": numbers(colours.group(3)), "towards": numbers(colours.group(4)),
        "background": tuple(int(c) for c in numbers(background.group(1))),
        "columns": (float(frame.group(1)), float(frame.group(2))), "top": float(frame.group(3)),
    }


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def project(look, point):
    """Pixel (x from the left, y from the top) of a world point seen by a
    parallel camera: screen right is direction x up."""
    right = cross(look["direction"], look["up"])
    offset = [p - l for p, l in zip(point, look["location"])]
    x = look["width"] / 2 + dot(offset, right) / look["scale"]
    y = look["height"] / 2 - dot(offset, look["up"]) / look["scale"]
    return int(x), int(y)


def lit(look):
    """A flange facing the camera: its eye-space normal is +z; directional
    light only adds diffuse light, ambient comes from the light model."""
    towards = look["towards"]
    length = dot(towards, towards) ** 0.5
    diffuse = max(0.0, towards[2] / length)
    return [min(255.0, s * (a + l * diffuse) / 255.0)
            for s, a, l in zip(look["steel"], look["ambient"], look["light"])]


def read_bmp(path, look):
    data = open(path, "rb").read()
    errors = []
    if data[:2] != b"BM":
        errors.append("no BM signature")
    size, offset = struct.unpack_from("<I4xI", data, 2)
    header, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if size != len(data):
        errors.append(f"size field {size} for {len(data)} bytes")
    if offset != 54 or header != 40:
        errors.append(f"pixel offset {offset}, info header {header}")
    if bits != 24 or compression != 0 or planes != 1:
        errors.append(f"{bits} bits, compression {compression}, {planes} planes")
    if (width, abs(height)) != (look["width"], look["height"]):
        errors.append(f"{width} x {height} pixels")
    stride = (width * 3 + 3) // 4 * 4
    if len(data) != 54 + stride * abs(height):
        errors.append(f"{len(data)} bytes for {width} x {height}")
    if errors:
        sys.exit("bad BMP header: " + "; ".join(errors))

    def pixel(x, y):
        row = y if height < 0 else abs(height) - 1 - y
        b, g, r = data[54 + row * stride + x * 3:54 + row * stride + x * 3 + 3]
        return r, g, b
    return pixel


def main():
    example, path = sys.argv[1], sys.argv[2]
    run = subprocess.run([example, path], capture_output=True, text=True, timeout=120)
    print(run.stdout, end="")
    print(run.stderr, end="", file=sys.stderr)
    if run.returncode != 0:
        sys.exit(f"the example exited with {run.returncode}")
    if f"picture: {path}" not in run.stdout:
        sys.exit("the example did not print the picture's path")
    look = parse(run.stdout)
    pixel = read_bmp(path, look)
    expected = lit(look)
    middle = look["top"] / 2
    for y in look["columns"]:
        x, row = project(look, [0.0, y, middle])
        got = pixel(x, row)
        if any(abs(g - e) > 3 for g, e in zip(got, expected)):
            sys.exit(f"column at y = {y}: pixel ({x}, {row}) is {got}, expected about {expected}")
    # Between the columns, under the beam, only the background shows.
    x, row = project(look, [0.0, 0.0, middle])
    if pixel(x, row) != look["background"]:
        sys.exit(f"pixel ({x}, {row}) between the columns is {pixel(x, row)}, not the background")
    print("checked", path)


if __name__ == "__main__":
    main()
