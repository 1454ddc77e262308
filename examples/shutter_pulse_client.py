#!/usr/bin/env python3
import sys, time
import orvane

port = sys.argv[1] if len(sys.argv) > 1 else "/dev/ttyUSB0"
try:
    with orvane.connect(port) as panel:
        panel.open_shutter()
        time.sleep(0.2)
        panel.close_shutter()
except orvane.OrvaneError as error:
    sys.exit(f"shutter_pulse_client: {error}")
print("the shutter was open for 0.2 s")
