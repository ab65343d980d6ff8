#!/usr/bin/env python3
"""Prints "KEY TYPE VALUE" for each key asked, as the settings store holds it."""
import sqlite3
import sys

TYPES = {1: "int", 2: "bool", 3: "float", 4: "double", 5: "string", 6: "data"}

db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
for key in sys.argv[2:]:
    row = db.execute("SELECT type, value FROM kv WHERE key = ?", (key,)).fetchone()
    if row is None:
        print(key, "missing")
    else:
        print(key, TYPES.get(row[0], "?"), row[1])
