"""The node build of the programs against the native build: the same
screen dump for the same seed, keys, passes and frames."""

import os
import tempfile
import unittest

import runs


class NodeAgainstNative(unittest.TestCase):
    def same_dump(self, program, args, cwd_native=None, cwd_web=None):
        got = runs.web(program, args + ["--dump=-"], cwd_web)
        want = runs.native(program, args + ["--dump=-"], cwd_native)
        self.assertEqual(want.returncode, 0, want.stderr)
        self.assertEqual(got.returncode, want.returncode, got.stderr)
        self.assertEqual(got.stderr, want.stderr)
        self.assertEqual(got.stdout, want.stdout, "%s %s" % (program, args))
        return got.stdout

    def with_keys(self, keys):
        handle, path = tempfile.mkstemp(suffix=".keys")
        with os.fdopen(handle, "w") as f:
            f.write(keys)
        self.addCleanup(os.remove, path)
        return path

    def test_game_runs(self):
        for seed, keys in [(1, runs.TOWN), (1, runs.FIGHT), (5, runs.GAME_START + "{Left} H ")]:
            with self.subTest(seed=seed, keys=keys[:40]):
                self.same_dump("tarnhollow", ["--display=headless", "--seed=%d" % seed,
                                              "--keys=" + self.with_keys(keys)])

    def test_game_save_then_load(self):
        with tempfile.TemporaryDirectory() as mine, tempfile.TemporaryDirectory() as theirs:
            args = ["--display=headless", "--seed=7"]
            self.same_dump("tarnhollow", args + ["--keys=" + self.with_keys(runs.SAVE)],
                           cwd_native=theirs, cwd_web=mine)
            with open(os.path.join(mine, "hero.sav"), "rb") as a, \
                    open(os.path.join(theirs, "hero.sav"), "rb") as b:
                self.assertEqual(a.read(), b.read())
            self.same_dump("tarnhollow", args + ["--keys=" + self.with_keys(runs.LOAD)],
                           cwd_native=theirs, cwd_web=mine)
            # A loaded game is gone from the folder.
            self.assertEqual(os.listdir(mine), [])
            self.assertEqual(os.listdir(theirs), [])

    def test_effects(self):
        for effect in runs.EFFECTS:
            for passes in (1, 999, 30000):
                with self.subTest(effect=effect, passes=passes):
                    self.same_dump(effect, ["--display=headless", "--passes=%d" % passes])

    def test_command_lines_mean_the_same(self):
        # One parser, on two C libraries: the browser build's and the native one.
        for program, args in (("tarnhollow", ["--help"]), ("snowcells", ["--version"]),
                              ("tarnhollow", ["--seed=soon"]),
                              ("sodweave", ["--passes=0", "--foo"]),
                              ("glarebloom", ["--frobnicate", "x"]),
                              ("cinderpit", ["--key-delay=5"]), ("tidecell", ["--passes"])):
            with self.subTest(program=program, args=args):
                got = runs.web(program, args)
                want = runs.native(program, args)
                self.assertEqual((got.returncode, got.stdout, got.stderr),
                                 (want.returncode, want.stdout, want.stderr))

    def test_glarebloom(self):
        for frames in (1, 4):
            with self.subTest(frames=frames):
                self.same_dump("glarebloom", ["--display=headless", "--time=1000.45",
                                              "--frames=%d" % frames])


if __name__ == "__main__":
    unittest.main()
