#!/usr/bin/env python3
"""scripts/check_layers on tiny fixture trees: each case writes a few files and expects the
check to pass, or to fail naming the offending include line."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers")

# A clean base every case starts from: engine/core at the bottom, engine/input above it.
BASE = {
    "math/vec3.h": "",
    "net/wire.h": '#include "math/vec3.h"\n',
    "engine/core/log.h": '#include "math/vec3.h"\n#include <vector>\n',
    "engine/input/input.h": '#include "engine/core/log.h"\n',
    "kelmo/bootstrap.h": '#include "kelmo/services/runtime.h"\n',
    "kelmo/services/runtime.h": '#include "engine/core/log.h"\n',
    "server/main.cpp": '#include "net/wire.h"\n',
}

CASES = [
    # (name, extra files, expected exit code, text the report must contain)
    ("clean tree passes", {}, 0, "follow the layer order"),
    ("an upward include is caught", {"net/wire.cpp": '#include "engine/core/log.h"\n'}, 1,
     'net/wire.cpp:1: #include "engine/core/log.h"'),
    ("server may use only net and math", {"server/main.cpp": '#include "engine/core/log.h"\n'}, 1,
     "server/ may not use engine/"),
    ("a cycle of subsystems is caught", {"engine/core/engine.h": '\n#include "engine/input/input.h"\n'}, 1,
     'core -> input -> core'),
    ("the cycle lists its include lines", {"engine/core/engine.h": '\n#include "engine/input/input.h"\n'}, 1,
     'engine/core/engine.h:2: #include "engine/input/input.h"'),
    ("a subsystem may not include its layer's root", {"kelmo/services/timer.h": '#include "kelmo/bootstrap.h"\n'},
     1, "kelmo/services includes the root of kelmo/"),
    ("kelmo's subsystems may include those below them", {"kelmo/ui/panel.h": '#include "kelmo/services/runtime.h"\n'},
     0, "follow the layer order"),
    ("an include up kelmo's subsystem order is caught, with no cycle",
     {"kelmo/utility/paths.cpp": '#include "kelmo/services/runtime.h"\n'}, 1,
     'kelmo/utility may not use kelmo/services'),
    ("includes that do not resolve under src/ are ignored", {"engine/core/x.h": '#include "game/nowhere.h"\n'}, 0,
     ""),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, extra, code, text in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as src:
                for rel, body in {**BASE, **extra}.items():
                    os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
                    with open(os.path.join(src, rel), "w") as f:
                        f.write(body)
                run = subprocess.run([sys.executable, SCRIPT, src], capture_output=True, text=True)
                self.assertEqual(run.returncode, code, run.stdout + run.stderr)
                self.assertIn(text, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
