#!/usr/bin/env python3
"""A viewer's hands on a program shown on Qt's VNC platform, for
tools/package-check.sh (run inside the minimal Debian it makes, with the
standard library alone). The steps are its arguments, done in order:

  connect PORT SECONDS      connects (the program may still be starting)
  click X Y [right]         a click of the left (or right) button
  key NAME                  Return, Tab, Escape, BackSpace, or one character
  type TEXT                 each character as its key
  sleep MILLISECONDS
  shot FILE.png             the screen as it is now
  wait X Y W H LEAST SECONDS  until at least LEAST pixels of the rectangle
                            are dark (text, or the black of no window);
                            fails after SECONDS
  waitnot X Y W H MOST SECONDS  until at most MOST pixels of it are dark

Exit status: 0 every step done, 1 a step failed (the screen is then left in
the file named by $VNC_FAIL_SHOT, when set).
"""
import os
import socket
import struct
import sys
import time
import zlib

KEYS = {"Return": 0xFF0D, "Tab": 0xFF09, "Escape": 0xFF1B, "BackSpace": 0xFF08, "Down": 0xFF54, "space": 0x20}


class Viewer:
    def __init__(self):
        self.sock = None
        self.width = self.height = 0
        self.pixels = None
        self.format_set = False

    def read(self, size):
        data = b""
        while len(data) < size:
            got = self.sock.recv(size - len(data))
            if not got:
                raise OSError("the program closed the connection")
            data += got
        return data

    def connect(self, port, seconds):
        deadline = time.time() + seconds
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
                break
            except OSError:
                if time.time() >= deadline:
                    raise
                time.sleep(0.2)
        if self.read(12)[:4] != b"RFB ":
            raise OSError("not a VNC server")
        self.sock.sendall(b"RFB 003.003\n")
        if self.read(4) != b"\0\0\0\1":
            raise OSError("the server asks for a password")
        self.sock.sendall(b"\1")
        init = self.read(24)
        self.width, self.height = struct.unpack(">HH", init[:4])
        self.read(struct.unpack(">I", init[20:24])[0])

    def pointer(self, buttons, x, y):
        self.sock.sendall(struct.pack(">BBHH", 5, buttons, x, y))
        time.sleep(0.1)

    def click(self, x, y, button=1):
        for buttons in (0, button, 0):
            self.pointer(buttons, x, y)
        time.sleep(0.3)

    def key(self, keysym):
        for down in (1, 0):
            self.sock.sendall(struct.pack(">BBHI", 4, down, 0, keysym))
            time.sleep(0.1)

    def capture(self):
        if not self.format_set:
            # 32 bits a pixel, true colour, red at bit 16, green 8, blue 0;
            # raw rectangles only.
            self.sock.sendall(struct.pack(">BxxxBBBBHHHBBBxxx", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
            self.sock.sendall(struct.pack(">BxHi", 2, 1, 0))
            self.pixels = bytearray(self.width * self.height * 4)
            self.format_set = True
        self.sock.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, self.width, self.height))
        while True:
            kind = self.read(1)[0]
            if kind == 0:
                break
            if kind == 2:
                continue
            if kind == 3:
                head = self.read(7)
                self.read(struct.unpack(">I", head[3:7])[0])
                continue
            raise OSError("unexpected message %d" % kind)
        rectangles = struct.unpack(">xH", self.read(3))[0]
        for _ in range(rectangles):
            x, y, w, h, encoding = struct.unpack(">HHHHi", self.read(12))
            if encoding != 0 or x + w > self.width or y + h > self.height:
                raise OSError("unexpected rectangle")
            data = self.read(w * h * 4)
            for row in range(h):
                at = ((y + row) * self.width + x) * 4
                self.pixels[at:at + w * 4] = data[row * w * 4:(row + 1) * w * 4]

    def dark(self, x, y, w, h):
        count = 0
        for row in range(y, y + h):
            at = (row * self.width + x) * 4
            line = self.pixels[at:at + w * 4]
            for i in range(0, len(line), 4):
                if max(line[i], line[i + 1], line[i + 2]) < 110:
                    count += 1
        return count

    def save(self, path):
        rows = b""
        for row in range(self.height):
            rows += b"\0"
            line = self.pixels[row * self.width * 4:(row + 1) * self.width * 4]
            rgb = bytearray(self.width * 3)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows += bytes(rgb)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(rows, 6)))
            out.write(chunk(b"IEND", b""))


def main(steps):
    viewer = Viewer()
    i = 0
    try:
        while i < len(steps):
            step = steps[i]
            if step == "connect":
                viewer.connect(int(steps[i + 1]), float(steps[i + 2]))
                i += 3
            elif step == "click":
                right = i + 3 < len(steps) and steps[i + 3] == "right"
                viewer.click(int(steps[i + 1]), int(steps[i + 2]), 4 if right else 1)
                i += 4 if right else 3
            elif step == "key":
                name = steps[i + 1]
                viewer.key(KEYS[name] if name in KEYS else ord(name))
                i += 2
            elif step == "type":
                for c in steps[i + 1]:
                    viewer.key(ord(c) if ord(c) < 0x100 else 0x01000000 + ord(c))
                i += 2
            elif step == "sleep":
                time.sleep(int(steps[i + 1]) / 1000)
                i += 2
            elif step == "shot":
                viewer.capture()
                viewer.save(steps[i + 1])
                i += 2
            elif step in ("wait", "waitnot"):
                x, y, w, h, bound = (int(v) for v in steps[i + 1:i + 6])
                deadline = time.time() + float(steps[i + 6])
                while True:
                    viewer.capture()
                    dark = viewer.dark(x, y, w, h)
                    if (dark >= bound) if step == "wait" else (dark <= bound):
                        break
                    if time.time() >= deadline:
                        raise OSError("%s %s: %d dark pixels" % (step, " ".join(steps[i + 1:i + 6]), dark))
                    time.sleep(0.5)
                i += 7
            else:
                raise OSError("unknown step " + step)
    except (OSError, ValueError, IndexError, KeyError) as error:
        print("package-check-vnc: %s (step %d)" % (error, i), file=sys.stderr)
        if os.environ.get("VNC_FAIL_SHOT") and viewer.pixels is not None:
            viewer.save(os.environ["VNC_FAIL_SHOT"])
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
