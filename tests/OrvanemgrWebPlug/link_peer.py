#!/usr/bin/env python3
"""A peer of the loopback link, written apart from the C++ code from the wire format alone:
a frame is a signed 32-bit little-endian payload length, then the payload; requests are
UTF-16LE text, answers a 32-bit integer.

  link_peer.py [--as-uid UID] [--ready FILE] send PORT SCENARIO [TEXT...]
                                                       talks to a server, prints what came back
                                                       (FILE is made once a stall has begun)
  link_peer.py serve PORT READY KIND [VALUE]                 answers one request, as a server would
  link_peer.py hold PORT READY STOP                          keeps PORT taken until STOP exists
"""
import encodings.idna  # noqa: F401  (codecs loaded before the peer may turn into another user)
import encodings.utf_16_le  # noqa: F401
import os
import socket
import struct
import sys
import time

MAX_PAYLOAD = 1 << 20
WAIT = 20


def frame(payload):
    return struct.pack("<i", len(payload)) + payload


def recv_exact(sock, count):
    data = b""
    while len(data) < count:
        try:
            chunk = sock.recv(count - len(data))
        except (ConnectionResetError, socket.timeout):
            return None
        if not chunk:
            return None
        data += chunk
    return data


def recv_frame(sock):
    head = recv_exact(sock, 4)
    if head is None:
        return None
    (length,) = struct.unpack("<i", head)
    return recv_exact(sock, length)


def answer_text(payload):
    if payload is None:
        return "closed"
    if len(payload) != 4:
        return "length %d" % len(payload)
    return str(struct.unpack("<i", payload)[0])


def wait_closed(sock):
    try:
        while sock.recv(4096):
            pass
    except (ConnectionResetError, socket.timeout):
        pass
    return "closed"


READY = None


def stalled():
    if READY:
        open(READY, "w").close()


def send(port, scenario, texts):
    sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
    out = []
    if scenario == "requests":
        for text in texts:
            sock.sendall(frame(text.encode("utf-16-le")))
            out.append(answer_text(recv_frame(sock)))
    elif scenario == "pipelined":
        # every request at once, then a negative length and more bytes the server leaves unread
        frames = b"".join(frame(text.encode("utf-16-le")) for text in texts)
        sock.sendall(frames + struct.pack("<i", -1) + b"abcd" * 16)
        sock.shutdown(socket.SHUT_WR)
        for _ in texts:
            out.append(answer_text(recv_frame(sock)))
        out.append(wait_closed(sock))
    elif scenario == "negative":
        sock.sendall(struct.pack("<i", -1) + b"abcd")
        out.append(answer_text(recv_frame(sock)))
    elif scenario == "over-cap":
        sock.sendall(struct.pack("<i", MAX_PAYLOAD + 2) + b"ab" * 64)
        out.append(answer_text(recv_frame(sock)))
    elif scenario == "at-cap":
        sock.sendall(frame(b"a\x00" * (MAX_PAYLOAD // 2)))
        out.append(answer_text(recv_frame(sock)))
    elif scenario == "stall-header":
        sock.sendall(b"\x08\x00")
        stalled()
        out.append(wait_closed(sock))
    elif scenario == "stall-payload":
        sock.sendall(struct.pack("<i", 8) + b"a\x00")
        stalled()
        out.append(wait_closed(sock))
    print(" ".join(out))


def serve(port, ready, kind, value):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(1)
    listener.settimeout(WAIT)
    open(ready, "w").close()
    conn, _ = listener.accept()
    conn.settimeout(WAIT)
    request = recv_frame(conn)
    if kind == "answer":
        conn.sendall(frame(struct.pack("<i", int(value))))
    elif kind == "answer8":
        conn.sendall(frame(struct.pack("<ii", 1, 2)))
    conn.close()
    print("request %d bytes" % (len(request) if request is not None else -1))


def hold(port, ready, stop):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", port))
    listener.listen(1)
    open(ready, "w").close()
    deadline = time.time() + 60
    while not os.path.exists(stop) and time.time() < deadline:
        time.sleep(0.05)


def main(args):
    global READY
    while args[0].startswith("--"):
        if args[0] == "--as-uid":
            os.setgid(int(args[1]))
            os.setuid(int(args[1]))
        elif args[0] == "--ready":
            READY = args[1]
        args = args[2:]
    if args[0] == "send":
        send(int(args[1]), args[2], args[3:])
    elif args[0] == "serve":
        serve(int(args[1]), args[2], args[3], args[4] if len(args) > 4 else "0")
    elif args[0] == "hold":
        hold(int(args[1]), args[2], args[3])


if __name__ == "__main__":
    main(sys.argv[1:])
