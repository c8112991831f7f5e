#!/usr/bin/env python3
"""A solver process's side of the result connection, and the attacks of
other local users on it, as a test peer.

Usage: parallel_client.py PORT FOLDER TOKEN [MODE]

Every connection of a solver process sends the hello first: b"QHLO", the
token's length in one byte, the token. MODE:

  (none)     FOLDER holds the framed result messages the test packed
             (good1.bin ... good4.bin, wrongtoken.bin, unknowncase.bin).
             First 100 connections that never send the hello are opened and
             kept; then the results go over one connection the ways a real
             process's bytes may arrive: split, merged, one byte at a time;
             then a wrong hello, frames with bad lengths, a wrong token, an
             unknown case and a 65th connection.
  trickle    one connection with the hello sends a result one byte every
             20 ms for at most 20 s.
  bigframes  two connections with the hello each announce a 255 MiB message
             and send 600 KiB of it.
  pending    64 connections that have not sent the hello yet, then a 65th:
             the oldest is closed at once (well before its time to prove
             the token is over), the others stay; a connection with the
             hello then hands over good1.bin.

It prints one line per check it can make from its side ("closed" or
"open") and exits 0.
"""
import os
import socket
import sys
import time

port = int(sys.argv[1])
folder = sys.argv[2]
token = sys.argv[3].encode()
mode = sys.argv[4] if len(sys.argv) > 4 else ""
hello = b"QHLO" + bytes([len(token)]) + token


def load(name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def connect(greeting=hello):
    s = socket.create_connection(("127.0.0.1", port), timeout=5)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    if greeting:
        s.sendall(greeting)
    return s


def closed_by_server(s, wait=3.0):
    """True when the server closes the connection within `wait` seconds."""
    s.settimeout(wait)
    try:
        return s.recv(1) == b""
    except socket.timeout:
        return False
    except (ConnectionResetError, BrokenPipeError):
        return True


def state(s, wait=3.0):
    return "closed" if closed_by_server(s, wait) else "open"


if mode == "trickle":
    s = connect()
    # The test completes the solve only once this peer is connected.
    open(os.path.join(folder, "trickling"), "w").close()
    message = load("good1.bin")
    began = time.monotonic()
    ended = False
    for b in message * 1000:
        try:
            s.sendall(bytes([b]))
        except (ConnectionResetError, BrokenPipeError):
            ended = True
            break
        if closed_by_server(s, 0.02):
            ended = True
            break
        if time.monotonic() - began > 20:
            break
    print("trickler:", "closed" if ended else "open")
    sys.exit(0)

if mode == "pending":
    waiting = [connect(None) for _ in range(64)]
    time.sleep(0.2)
    print("64 waiting: oldest", state(waiting[0], 0.2))
    newer = connect(None)
    print("a 65th: oldest", state(waiting[0], 0.5), "second", state(waiting[1], 0.1), "newest", state(newer, 0.1))
    s = connect()
    s.sendall(load("good1.bin"))
    time.sleep(0.3)
    print("a process with the hello:", state(s, 0.1))
    for c in waiting + [newer, s]:
        c.close()
    sys.exit(0)

if mode == "bigframes":
    announce = (255 * 1024 * 1024).to_bytes(4, "little")
    first, second = connect(), connect()
    for s in (first, second):
        s.sendall(announce + b"x" * (600 * 1024))
        time.sleep(0.3)
    print("first big frame:", state(first, 1.0))
    print("second big frame:", state(second, 1.0))
    sys.exit(0)

# Connections that end before they prove the token are no lost processes;
# those that never prove it take no slot of the processes'.
for _ in range(5):
    connect(None).close()
flood = [connect(None) for _ in range(100)]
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
print("unknown case:", state(s, 0.5))
# Another run's token closes the connection.
s.sendall(load("wrongtoken.bin"))
print("wrong token:", state(s))
s.close()

# The flood is closed once its time to prove the token is over.
print("connections without the hello:", "closed" if all(closed_by_server(c, 4.0) for c in flood) else "open")
for c in flood:
    c.close()

wrong = b"QHLO" + bytes([len(token)]) + bytes(reversed(token))
print("wrong hello:", state(connect(wrong)))

for label, length in (("length 3", 3), ("length above 256 MiB", 256 * 1024 * 1024 + 1)):
    s = connect()
    s.sendall(length.to_bytes(4, "little") + b"xxxx")
    print(label + ":", state(s))
    s.close()

# 64 proven connections are served, a 65th is closed.
time.sleep(0.3)
held = [connect() for _ in range(64)]
time.sleep(0.3)
extra = connect()
print("65th connection:", state(extra))
print("64th connection:", state(held[-1], 0.3))
for c in held:
    c.close()
extra.close()
