#!/usr/bin/env python3
"""Reads and edits the plug-in's own state inside an Ardour session file.

Ardour keeps a VST 3 plug-in's state as a base64 <chunk> of its <vst3> node: a VST 3 preset container
(header, the component's data, a chunk list) whose component data is the plug-in's block, JUCE's binary
XML ("VC2!", a 32-bit size, the XML text) followed by JUCE's own private data.

usage: plugin-state.py show <session file>
           prints the plug-in's state XML
       plugin-state.py preset <session file> <name> [<parameter id>=<value>...]
           sets the state's preset name, and the values of the parameters given, in the session file
       plugin-state.py preset-file <.vstpreset file> <new .vstpreset file> [<parameter id>=<value>...]
           writes a copy of one of Ardour's presets of the plug-in with the values of the parameters given
"""
import base64
import re
import struct
import sys

CHUNK = re.compile(r'(<Processor [^>]*name="Quarn Tape Machine"[^>]*type="vst3".*?<chunk>)([^<]*)(</chunk>)', re.S)


def split(container):
    if container[:4] != b"VST3":
        raise ValueError("the chunk is not a VST 3 preset container")
    list_offset = struct.unpack_from("<q", container, 40)[0]
    if container[list_offset:list_offset + 4] != b"List":
        raise ValueError("the container has no chunk list")
    count = struct.unpack_from("<i", container, list_offset + 4)[0]
    for entry in range(count):
        at = list_offset + 8 + entry * 20
        if container[at:at + 4] == b"Comp":
            offset, size = struct.unpack_from("<qq", container, at + 4)
            return container[:40], container[offset:offset + size]
    raise ValueError("the container holds no component state")


def state_xml(component):
    if component[:4] != b"VC2!":
        raise ValueError("the component state is not the plug-in's block")
    size = struct.unpack_from("<I", component, 4)[0]
    return component[8:8 + size], component[8 + size:]


def set_parameters(text, settings):
    for setting in settings:
        parameter, value = setting.split("=", 1)
        text, count = re.subn(rf'<PARAM id="{re.escape(parameter)}" value="[^"]*"/>',
                              f'<PARAM id="{parameter}" value="{float(value)}"/>', text)
        if count != 1:
            raise ValueError(f"the state has no parameter {parameter}")
    return text


def container_with(header, text, rest):
    xml = text.encode("utf-8") + b"\0"
    component = b"VC2!" + struct.pack("<I", len(xml)) + xml + rest
    return (header + struct.pack("<q", 48 + len(component)) + component + b"List" + struct.pack("<i", 1)
            + b"Comp" + struct.pack("<qq", 48, len(component)))


def main(argv):
    command, path = argv[1], argv[2]
    if command == "preset-file":
        with open(path, "rb") as f:
            header, component = split(f.read())
        xml, rest = state_xml(component)
        text = set_parameters(xml.rstrip(b"\0").decode("utf-8"), argv[4:])
        with open(argv[3], "wb") as f:
            f.write(container_with(header, text, rest))
        return 0

    with open(path, encoding="utf-8") as f:
        session = f.read()
    found = CHUNK.search(session)
    if not found:
        print(f"FAIL: {path} holds no state of the plug-in")
        return 1
    header, component = split(base64.b64decode(found.group(2)))
    xml, rest = state_xml(component)

    if command == "show":
        print(xml.rstrip(b"\0").decode("utf-8"))
        return 0

    if command != "preset":
        raise ValueError(f"unknown command {command}")
    # The name a preset load leaves in the state: an attribute of its root, written before the others.
    name = argv[3].replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
    text = xml.rstrip(b"\0").decode("utf-8")
    text = re.sub(r' presetName="[^"]*"', "", text)
    text = text.replace("<VORN_STATE ", f'<VORN_STATE presetName="{name}" ', 1)
    text = set_parameters(text, argv[4:])
    container = container_with(header, text, rest)
    encoded = base64.b64encode(container).decode("ascii")
    with open(path, "w", encoding="utf-8") as f:
        f.write(session[:found.start(2)] + encoded + session[found.end(2):])
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (ValueError, struct.error, IndexError, OSError) as error:
        print(f"FAIL: {error}")
        sys.exit(1)
