#!/usr/bin/env python3
"""pelloria.exe under wine, as a user would start it: a fresh wine prefix whose
user has a name in Chinese characters, the program beside corvane.dll, the
stand-in engine and plug-ins, and data\\ with the probe app.

Usage (scripts/windows-check runs it under xvfb-run):
    pelloria_tryout.py BUILD_FOLDER
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build-windows").resolve()
USER = "张三"
PLUGIN_CHANNELS = ["auto_update", "NetworkConnectivity", "FileDialogs", "TextToSpeech", "Permissions",
                   "DeviceIdentifier", "Usb", "ScreenInformation", "UrlLauncher", "WindowManager"]
RUN_TIMEOUT = 120

state = {}


def wine_environment():
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": str(state["prefix"]),
        "WINEDEBUG": "-all",
        # No downloads of the .NET and browser add-ons into the fresh prefix.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        "LC_ALL": "C.UTF-8",
        # Wine names the prefix's user after USER: the user folders get Chinese characters.
        "USER": USER,
    })
    return env


class Run:
    def __init__(self, returncode, output):
        self.returncode = returncode
        self.output = output


def wine(*arguments, cwd=None, env=None):
    """Runs a wine program to its end. Its output goes through a file: wine's
    helper processes outlive it and would hold a pipe open."""
    with tempfile.TemporaryFile() as log:
        done = subprocess.run(["wine", *arguments], cwd=cwd, env=env or wine_environment(), timeout=RUN_TIMEOUT,
                              stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        log.seek(0)
        return Run(done.returncode, log.read().decode(errors="replace"))


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def unix_path(path):
    """The file behind a path wine handed out (C:\\users\\..., Z:\\...), found
    without regard to case as wine finds it."""
    drive, rest = path[0].upper(), path[3:]
    here = state["prefix"] / "drive_c" if drive == "C" else pathlib.Path("/")
    for part in filter(None, rest.split("\\")):
        matches = [entry for entry in here.iterdir() if entry.name.lower() == part.lower()] if here.is_dir() else []
        here = matches[0] if matches else here / part
    return here


def wait_for(condition, seconds=30):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def setUpModule():
    state["scratch"] = pathlib.Path(tempfile.mkdtemp(prefix="zarvek-wine-"))
    state["prefix"] = state["scratch"] / "prefix"
    state["prefix"].mkdir()
    unittest.addModuleCleanup(end_wine)
    # Kept running until the end, so that each start does not bring up a new one.
    subprocess.run(["wineserver", "-p"], env=wine_environment(), check=True, timeout=RUN_TIMEOUT,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    done = wine("wineboot", "-i")
    assert done.returncode == 0, done.output
    # The version the manifest declares and the update plug-in reports.
    done = wine("reg", "add", "HKCU\\Software\\Wine", "/v", "Version", "/d", "win10", "/f")
    assert done.returncode == 0, done.output


def end_wine():
    subprocess.run(["wineserver", "-k"], env=wine_environment(), timeout=RUN_TIMEOUT, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=wine_environment(), timeout=RUN_TIMEOUT)
    shutil.rmtree(state["scratch"], ignore_errors=True)


class Pelloria(unittest.TestCase):
    def setUp(self):
        self.install = pathlib.Path(tempfile.mkdtemp(prefix="install-", dir=state["scratch"]))
        for program in (BUILD / "bin").iterdir():
            if program.suffix in (".exe", ".dll"):
                shutil.copy(program, self.install)
        self.report = self.install / "report.json"
        self.marker_source = self.install / "marker-source.exe"
        shutil.copy(BUILD / "tests" / "zarvek-marker.exe", self.marker_source)

    def add_data(self, folder):
        (folder / "data" / "assets").mkdir(parents=True)
        (folder / "data" / "icudtl.dat").write_bytes(b"\0" * 16)
        shutil.copy(BUILD / "tests" / "probe_data" / "app.so", folder / "data" / "app.so")

    def run_program(self, *arguments, cwd=None, launcher=False):
        env = wine_environment()
        env["ZARVEK_HOST_PROBE_REPORT"] = windows_path(self.report)
        env["ZARVEK_PROBE_MARKER_PROGRAM"] = windows_path(self.marker_source)
        program = [str(self.install / "pelloria.exe"), *arguments]
        if launcher:
            program = [str(BUILD / "tests" / "zarvek-launch.exe"), windows_path(program[0]), *arguments]
        done = wine(*program, cwd=cwd or self.install, env=env)
        self.output = done.output
        return done.returncode

    def read_report(self):
        return json.loads(self.report.read_text(encoding="utf-8"))

    def test_runs_the_app_with_the_plugins_and_ends_with_its_window(self):
        self.add_data(self.install)
        # A program of the same name in the working folder must not be what a relative path starts.
        shutil.copy(self.marker_source, self.install / "zarvek-marker.exe")
        self.assertEqual(self.run_program("一", "--two"), 0, self.output)
        probe = self.read_report()

        self.assertEqual(probe["route"], "/")
        self.assertEqual(probe["arguments"], ["一", "--two"])
        self.assertEqual(probe["title"], "ZARVEK-POS")
        self.assertEqual(probe["dpi"], 96)
        self.assertEqual(probe["window"], [10, 10, 1280, 720])
        self.assertTrue(probe["viewFillsClient"])
        self.assertTrue(probe["viewHasFocus"])
        self.assertEqual(probe["afterDpiChange"], [40, 30, 1000, 600])
        self.assertTrue(probe["viewFillsResizedClient"])
        self.assertEqual(probe["channelOrder"].split(), PLUGIN_CHANNELS)
        self.assertEqual(probe["iconImages"], [[256, 256, 32]])
        self.assertTrue(probe["classHasIcon"])
        # Windows reports itself as 10 only to a program that declares it.
        for declared in ('level="asInvoker"', ">PerMonitorV2<", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                         "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"):
            self.assertIn(declared, probe["manifest"])

        self.assertEqual(probe["getPlatformVersion"], {"success": "Windows 10+"})
        self.assertEqual(probe["getProductAndVersion"], {"success": ["pelloria", "1.0.1+2"]})
        for method, name in (("getDownloadFolder", "Downloads"), ("getDocumentsFolder", "Documents")):
            folder = probe[method]["success"]
            self.assertEqual(folder.split("\\")[-2:], [USER, name], method)
            self.assertTrue(unix_path(folder).is_dir(), folder)
        self.assertEqual(probe["wrongCase"], {"notImplemented": True})
        self.assertEqual(probe["runFileWindowsList"], {"error": ["0", "Unable to run file"]})
        self.assertEqual(probe["runFileWindowsRelative"], {"success": 2})
        self.assertEqual(probe["runFileWindowsNoPath"], {"success": 2})

        # The copy in the Downloads folder was started there, hidden.
        self.assertGreater(probe["runFileWindows"]["success"], 32)
        downloads = probe["getDownloadFolder"]["success"]
        started = unix_path(downloads + "\\started.txt")
        self.assertTrue(wait_for(started.exists), started)
        self.assertTrue(wait_for(lambda: len(started.read_text(encoding="utf-8").splitlines()) == 2))
        folder, show = started.read_text(encoding="utf-8").splitlines()
        self.assertEqual(folder.lower(), downloads.lower())
        self.assertEqual(show, "0")  # SW_HIDE
        self.assertFalse((self.install / "started.txt").exists())

    def test_an_argument_without_utf8_form_arrives_empty_and_keeps_its_place(self):
        self.add_data(self.install)
        self.assertEqual(self.run_program("a", "<unpaired>", "c", launcher=True), 0, self.output)
        self.assertEqual(self.read_report()["arguments"], ["a", "", "c"])

    def test_without_the_data_folder_the_program_ends_with_one(self):
        self.assertEqual(self.run_program(), 1, self.output)
        self.assertFalse(self.report.exists())

    def test_the_data_folder_of_the_working_folder_is_not_used(self):
        elsewhere = pathlib.Path(tempfile.mkdtemp(prefix="elsewhere-", dir=state["scratch"]))
        self.add_data(elsewhere)
        self.assertEqual(self.run_program(cwd=elsewhere), 1, self.output)
        self.assertFalse(self.report.exists())


if __name__ == "__main__":
    unittest.main(verbosity=2)
