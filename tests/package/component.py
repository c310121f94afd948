"""Lays out one install component of a build tree in a temporary folder, as
its package holds it: "deb" under a root with the prefix /usr, "portable"
as the portable folder itself."""

import os
import pathlib
import subprocess
import tempfile


def install(build, component):
    """Returns a TemporaryDirectory; its name is the root (deb) or the folder (portable)."""
    folder = tempfile.TemporaryDirectory(prefix=f"korvane-{component}-")
    root = pathlib.Path(folder.name)
    if component == "deb":
        command, env = ["--prefix", "/usr"], {**os.environ, "DESTDIR": str(root)}
    else:
        command, env = ["--prefix", str(root)], os.environ
    subprocess.run(["cmake", "--install", str(build), "--component", component, *command],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    return folder
