#!/usr/bin/env python3
"""Prints the parameter values a saved Ardour session holds for its Quarrion insert.

The values come from the plug-in's own saved state (the chunk JUCE writes), not from the
session's copy of Ardour's controls: they are what the plug-in held when the session was saved.
Usage: session_state.py SESSION_DIR SNAPSHOT_NAME; prints "STATE <attribute> <value>" lines.
"""
import base64
import os
import re
import sys
import xml.etree.ElementTree as ET

JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64_decode(text):
    """JUCE's MemoryBlock::toBase64Encoding: "<size>.<chars>", 6 bits a char, least significant first."""
    size, _, chars = text.partition(".")
    value = 0
    for i, c in enumerate(chars):
        value |= JUCE_BASE64.index(c) << (6 * i)
    return value.to_bytes(int(size), "little") if int(size) else b""


def preset_element(blob):
    start = blob.find(b"<Quarrion_Preset")
    if start < 0:
        raise SystemExit("no Quarrion state in the saved chunk")
    end = blob.find(b"/>", start)
    return ET.fromstring(blob[start:end + 2].decode("utf-8"))


def state_blob(session_dir, snapshot):
    root = ET.parse(os.path.join(session_dir, snapshot + ".ardour")).getroot()
    for proc in root.iter("Processor"):
        if proc.get("name") != "Quarrion":
            continue
        if proc.get("type") == "vst3":
            chunk = proc.find("vst3/chunk")
            return base64.b64decode("".join(chunk.text.split()))
        if proc.get("type") == "lv2":
            lv2 = proc.find("lv2")
            state_dir = lv2.get("state-dir") if lv2 is not None else None
            if not state_dir:
                raise SystemExit("the LV2 insert has no saved state")
            path = os.path.join(session_dir, "plugins", proc.get("id"), state_dir, "state.ttl")
            with open(path, encoding="utf-8") as f:
                ttl = f.read()
            m = re.search(r'quarrion:StateString>\s*"([^"]*)"', ttl)
            if not m:
                raise SystemExit("no state string in " + path)
            return juce_base64_decode(m.group(1))
    raise SystemExit("no Quarrion insert in the session")


def main():
    element = preset_element(state_blob(sys.argv[1], sys.argv[2]))
    for key, value in element.attrib.items():
        print("STATE", key, value)


if __name__ == "__main__":
    main()
