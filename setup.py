"""Builds the extension quorvane._quorvane with the project's CMake (only
the libraries it needs, in a Release build of its own under build-pip/),
for pip install --no-build-isolation . (pyproject.toml)."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).parent.resolve()


class CMakeExtension(Extension):
    def __init__(self):
        super().__init__("quorvane._quorvane", sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.check_call(
            ["cmake", "-S", str(ROOT), "-B", str(build), *generator, "-DCMAKE_BUILD_TYPE=Release",
             "-DQUORVANE_TESTS=OFF", "-DQUORVANE_BENCH=OFF", "-DQUORVANE_GUI=OFF", "-DQUORVANE_PYTHON=ON",
             f"-DPython3_EXECUTABLE={sys.executable}"])
        subprocess.check_call(["cmake", "--build", str(build), "--target", "_quorvane", "-j", str(os.cpu_count() or 1)])
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(build / "python" / "quorvane" / target.name, target)


setup(
    packages=["quorvane"],
    package_dir={"": "python"},
    package_data={"quorvane": ["__init__.pyi", "py.typed"]},
    ext_modules=[CMakeExtension()],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build-pip"}},
)
