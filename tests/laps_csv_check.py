"""Checks a CSV file the Laps window exported after two laps: its header, one row a lap, each
time as seconds with two decimals and as m:ss.hh text, and the splits adding up the laps.

usage: python3 laps_csv_check.py <file.csv>"""
import csv
import re
import sys

with open(sys.argv[1], newline="") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["Lap", "Lap time (s)", "Lap time", "Split (s)", "Split", "Reading", "Mark"], rows
assert [row[0] for row in rows[1:]] == ["1", "2"], rows
for row in rows[1:]:
    assert re.fullmatch(r"\d+\.\d\d", row[1]) and re.fullmatch(r"\d+:\d\d\.\d\d", row[2]), row
assert float(rows[2][3]) == round(float(rows[1][1]) + float(rows[2][1]), 2), rows
