# SPDX-License-Identifier: MIT
"""The native part of the Python package, compiled from the library's sources.

Every .cpp of ranges/, exports/ and people/ (the layer for people, which the
module calls) except the tests goes in, so that files
renamed or added there need nothing here; platform/ gives the files of the
platform; tool/ the command-line tool, which python -m mirdal runs. The version is the project's, read from CMakeLists.txt.
"""
import atexit
import glob
import os
import re
import shutil
import sys
import tempfile

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

HERE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(HERE, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(\s*mirdal\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", f.read())
    if not match:
        raise RuntimeError("CMakeLists.txt: no project(mirdal VERSION x.y.z)")
    return match.groups()


def is_test(path):
    name = os.path.basename(path)
    return name.endswith("_test.cpp") or name.startswith("test_")


def library_sources():
    sources = []
    for folder in ("ranges", "exports", "people"):
        sources += sorted(path for path in glob.glob(os.path.join(folder, "*.cpp"))
                          if not is_test(path))
    # The tool's, for python -m mirdal: all but its main (the module calls
    # the tool's entry, tool/run.h, itself).
    # What differs between the systems is in a file of each (platform_*.cpp,
    # the tool's system_*.cpp): this system's alone.
    system = "win32" if sys.platform == "win32" else "posix"
    sources += sorted(path for path in glob.glob(os.path.join("tool", "*.cpp"))
                      if not is_test(path) and os.path.basename(path) != "main.cpp"
                      and not os.path.basename(path).startswith("system_"))
    sources.append(os.path.join("tool", f"system_{system}.cpp"))
    sources.append(os.path.join("platform", f"platform_{system}.cpp"))
    return sources


VERSION = project_version()

# Nothing of a build is written into the source tree, which may be read-only
# and whose build/ is CMake's: the objects, the module, the wheel's staging
# and the metadata go into a folder of this run's own, gone when it ends.
SCRATCH = tempfile.mkdtemp(prefix="mirdal-python-")
atexit.register(shutil.rmtree, SCRATCH, True)


class BuildWithVersionHeader(build_ext):
    """Writes mirdal_version.h from its template, as the CMake build does."""

    def run(self):
        include = os.path.join(self.build_temp, "generated")
        os.makedirs(include, exist_ok=True)
        with open(os.path.join(HERE, "include", "mirdal_version.h.in"), encoding="utf-8") as f:
            text = f.read()
        for name, value in zip(("MAJOR", "MINOR", "PATCH"), VERSION):
            text = text.replace("@PROJECT_VERSION_%s@" % name, value)
        text = text.replace("@PROJECT_VERSION@", ".".join(VERSION))
        with open(os.path.join(include, "mirdal_version.h"), "w", encoding="utf-8") as f:
            f.write(text)
        for extension in self.extensions:
            extension.include_dirs.insert(0, include)
        super().run()


native = Pybind11Extension(
    "mirdal._native",
    sorted(glob.glob(os.path.join("python", "mirdal", "*.cpp"))) + library_sources(),
    include_dirs=[".", "include"],
    # The library's functions are linked into the module as into a program
    # that uses the static library: nothing of them is exported from it.
    define_macros=[("MIRDAL_STATIC", "1"), ("MIRDAL_PEOPLE_STATIC", "1")],
    cxx_std=17,
)

setup(
    version=".".join(VERSION),
    ext_modules=[native],
    cmdclass={"build_ext": BuildWithVersionHeader},
    options={"build": {"build_base": os.path.join(SCRATCH, "build")}, "egg_info": {"egg_base": SCRATCH}},
    zip_safe=False,
)
