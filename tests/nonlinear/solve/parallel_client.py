#!/usr/bin/env python3
"""A solver process's side of the result connection, as a test peer.

Usage: parallel_client.py PORT FOLDER

FOLDER holds the framed result messages the test packed (good1.bin ...
good4.bin, wrongtoken.bin, unknowncase.bin). The client sends them over
127.0.0.1:PORT the ways a real process's bytes may arrive: split, merged,
one byte at a time; then frames with bad lengths, a wrong token, an unknown
case and a 65th connection. It prints one line per check it can make from
its side ("closed" or "open") and exits 0.
"""
import os
import socket
import sys
import time

port = int(sys.argv[1])
folder = sys.argv[2]


def load(name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def connect():
    s = socket.create_connection(("127.0.0.1", port), timeout=5)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def closed_by_server(s, wait=3.0):
    """True when the server closes the connection within `wait` seconds."""
    s.settimeout(wait)
    try:
        return s.recv(1) == b""
    except socket.timeout:
        return False
    except ConnectionResetError:
        return True


good = [load("good%d.bin" % k) for k in range(1, 5)]

# Split in three pieces with pauses between them.
s = connect()
m = good[0]
for piece in (m[:2], m[2:len(m) // 2], m[len(m) // 2:]):
    s.sendall(piece)
    time.sleep(0.15)
# Two messages in one send.
s.sendall(good[1] + good[2])
# One byte at a time.
for b in good[3]:
    s.sendall(bytes([b]))
time.sleep(0.3)
# A result of a case the run did not hand out: dropped, the connection stays.
s.sendall(load("unknowncase.bin"))
print("unknown case:", "closed" if closed_by_server(s, 0.5) else "open")
# Another run's token closes the connection.
s.sendall(load("wrongtoken.bin"))
print("wrong token:", "closed" if closed_by_server(s) else "open")
s.close()

for label, length in (("length 3", 3), ("length above 256 MiB", 256 * 1024 * 1024 + 1)):
    s = connect()
    s.sendall(length.to_bytes(4, "little") + b"xxxx")
    print(label + ":", "closed" if closed_by_server(s) else "open")
    s.close()

# 64 connections are served, a 65th is closed at once.
time.sleep(0.3)
held = [connect() for _ in range(64)]
time.sleep(0.3)
extra = connect()
print("65th connection:", "closed" if closed_by_server(extra) else "open")
print("64th connection:", "closed" if closed_by_server(held[-1], 0.3) else "open")
for c in held:
    c.close()
extra.close()
