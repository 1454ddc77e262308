#!/usr/bin/env python3
import socket, subprocess, sys, time

path = sys.argv[1] if len(sys.argv) > 1 else subprocess.run(
    ["orvane-ctl", "--port", "/dev/ttyUSB0", "socket"],
    capture_output=True, text=True, check=True).stdout.strip()
panel = socket.socket(socket.AF_UNIX)
panel.connect(path)
line = panel.makefile("rw")
answers = []
for command, hold in (("mm", 0.2), ("zz", 0)):  # open, wait, close
    line.write(command + "\n")
    line.flush()
    answers.append(line.readline().strip())
    print(command, answers[-1])
    time.sleep(hold)
sys.exit(0 if answers == ["ACK", "ACK"] else 1)
