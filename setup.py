"""Builds the extension rara._rara with the project's CMake build, as
pybind11's CMake example does, and lays it beside the package's Python
files. The version is the CMake project's, so the two never disagree.

Only the extension's target is built, with the window and the benchmarks
switched off, so a Python user needs no Qt development files for them. A
compiler launcher (ccache) comes from CMAKE_CXX_COMPILER_LAUNCHER, or ccache
itself when it is on PATH; CMAKE_BUILD_PARALLEL_LEVEL sets the jobs.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent
# The setuptools build lives apart from the build/ a developer's CMake uses.
BUILD_BASE = "build-python"


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(rara VERSION ([0-9.]+)", text).group(1)


class CMakeExtension(Extension):
    """An extension that a CMake target builds, rather than setuptools."""

    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(SOURCE), "-B", str(build), "-G", "Ninja",
                     "-DCMAKE_BUILD_TYPE=Release", "-DRARA_WITH_UI=OFF", "-DRARA_WITH_BENCH=OFF",
                     f"-DPython_EXECUTABLE={sys.executable}"]
        launcher = os.environ.get("CMAKE_CXX_COMPILER_LAUNCHER") or shutil.which("ccache")
        if launcher:
            configure.append(f"-DCMAKE_CXX_COMPILER_LAUNCHER={launcher}")
        compile_ = ["cmake", "--build", str(build), "--target", ext.target]
        if self.parallel:
            compile_ += ["--parallel", str(self.parallel)]
        subprocess.run(configure, check=True)
        subprocess.run(compile_, check=True)
        # CMake names the file with this interpreter's suffix, as setuptools does.
        destination = Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(build / "python" / "rara" / destination.name, destination)


os.makedirs(SOURCE / BUILD_BASE, exist_ok=True)
setup(
    version=project_version(),
    ext_modules=[CMakeExtension("rara._rara", target="rara_python")],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}},
)
