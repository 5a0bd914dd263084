"""Running the native programs and the node build of the same sources, and
the key scripts the web tests share."""

import os
import subprocess

NATIVE = os.environ.get("SUITE_NATIVE_BUILD", "")
WEB = os.environ.get("SUITE_WEB_BUILD", "")
NODE = os.environ.get("SUITE_NODE", "node")

NATIVE_PATHS = {
    "tarnhollow": "game/tarnhollow",
    "glarebloom": "flare/glarebloom",
    "winglow": "winglow/winglow",
}
EFFECTS = ["sodweave", "tidecell", "cinderpit", "dropvista", "emberchute", "snowcells"]
for effect in EFFECTS:
    NATIVE_PATHS[effect] = "effects/" + effect


def native(program, args, cwd=None):
    return subprocess.run([os.path.join(NATIVE, NATIVE_PATHS[program])] + args, cwd=cwd,
                          capture_output=True, text=True, timeout=120)


def web(program, args, cwd=None):
    return subprocess.run([NODE, os.path.join(WEB, "node", program + ".js")] + args, cwd=cwd,
                          capture_output=True, text=True, timeout=120)


def repeat(text, n):
    return text * n


# What follows each jump of a walk: every key is harmless where it is not
# wanted (Y storms a lair, D trains at the camp, spaces go on after a
# message, U attacks in a fight, L then Esc leaves a building or cancels the
# load prompt, N declines the question to save).
BOLD_STEPS = "YD" + repeat(" U", 150) + "L{Esc}N"

GAME_START = "Bob{Enter}"
# Three steps to the elder's hut, and retiring there.
TOWN = GAME_START + "{Down} {Right} {Down} RY "
# Two jumps, then the third lands beside a monster and the fight opens.
FIGHT = GAME_START + "{Up}" + BOLD_STEPS + "{Up}" + BOLD_STEPS + "{Down}  "
# A few jumps, then Esc, Y and a name save the game and quit.
SAVE = GAME_START + "{Right} {Right} {Down} {Left} {Esc}Yhero{Enter}"
LOAD = GAME_START + "Lhero{Enter}"


def screen_text(dump):
    """The glyphs of a screen dump, row after row, as text."""
    rows = []
    for line in dump.splitlines()[3:]:
        if line.startswith("palette") or line.startswith("cursor"):
            continue
        rows.append("".join(chr(int(line[i:i + 2], 16)) for i in range(0, len(line), 4)))
    return rows
