#!/usr/bin/env python3
"""Prints each test a CTest run skipped, with the reason from the test's own output: CTest's summary
names the skipped tests but not why. Reads the JUnit file that `ctest --output-junit` writes.
usage: skipped-tests.py <junit file>"""
import re
import sys
import xml.etree.ElementTree as ElementTree

# GoogleTest's own framing ("[ RUN      ]", "[  SKIPPED ] ...", "file.cpp:12: Skipped") says nothing of why.
framing = re.compile(r"^(\[ *[A-Z=-]+ *\]|Running main\(\)|Note: Google Test filter)|: Skipped$")


def reason(output):
    lines = [line.strip() for line in output.splitlines()]
    lines = [line for line in lines if line and not framing.search(line)]
    return " ".join(lines[:3]) or "(the test gave no reason)"


try:
    cases = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
except (OSError, ElementTree.ParseError):
    sys.exit(0)

skipped = [(case.get("name"), reason(case.findtext("system-out") or ""))
           for case in cases if case.find("skipped") is not None]
if skipped:
    print(f"\n==> {len(skipped)} skipped {'test' if len(skipped) == 1 else 'tests'}, and why:")
    for name, why in skipped:
        print(f"    {name}: {why}")
