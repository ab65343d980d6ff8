"""What a driver run saved, for its state makers and checkers: item numbers packed and
unpacked as state.json holds them, a saved board edited in place (written to a temporary
file renamed over it, as the game saves), and the counters read_setting.py printed."""
import json
import os


def pack(t, chain, level, extra=0):
    """An item number: type, chain, level and extra bytes, as a signed 32-bit value."""
    n = t | chain << 8 | level << 16 | extra << 24
    return n - (1 << 32) if n >= 1 << 31 else n


def kind(n):
    """(type, chain, level, extra) of an item number."""
    n &= 0xFFFFFFFF
    return n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF, n >> 24


def load_state(path):
    with open(path) as f:
        return json.load(f)


def edit_state(path, change):
    """Loads the saved board, lets change(state) edit it and writes it back atomically."""
    state = load_state(path)
    change(state)
    with open(path + ".tmp", "w") as f:
        json.dump(state, f)
    os.replace(path + ".tmp", path)


def read_store(path):
    """The "KEY TYPE VALUE" lines read_setting.py printed as {key: value}; a key the store
    lacks ("KEY missing") maps to None."""
    store = {}
    with open(path) as f:
        for line in f:
            parts = line.split(None, 2)
            if parts:
                store[parts[0]] = parts[2].strip() if len(parts) == 3 else None
    return store
