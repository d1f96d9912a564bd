#!/usr/bin/env python3
"""A link with a delay, for the remote benchmarks: ssh's ProxyCommand that
relays its standard input and output to HOST:PORT, each piece of bytes
handed on DELAY_MS milliseconds after it came in, in both directions.

    delayrelay.py HOST PORT DELAY_MS
"""
import os
import queue
import socket
import sys
import threading
import time


def pump(read, write, end, delay):
    """Hands on what read gives, each piece delay seconds after it came."""
    pieces = queue.Queue()

    def hand_on():
        while True:
            arrived, data = pieces.get()
            wait = arrived + delay - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            if not data:
                end()
                return
            write(data)

    sender = threading.Thread(target=hand_on)
    sender.start()
    while True:
        data = read(65536)
        pieces.put((time.monotonic(), data))
        if not data:
            break
    sender.join()


def write_all(fd):
    def write(data):
        while data:
            data = data[os.write(fd, data):]
    return write


def main():
    host, port, delay = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]) / 1000
    link = socket.create_connection((host, port))
    link.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    out = threading.Thread(target=pump, args=(lambda n: os.read(0, n), link.sendall,
                                              lambda: link.shutdown(socket.SHUT_WR), delay))
    back = threading.Thread(target=pump, args=(link.recv, write_all(1), lambda: os.close(1), delay))
    out.start()
    back.start()
    out.join()
    back.join()


if __name__ == "__main__":
    main()
