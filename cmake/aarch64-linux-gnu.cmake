# Cross-builds the Linux program for 64-bit ARM (a Raspberry Pi, an ARM
# Chromebook's Linux), as Debian's g++-aarch64-linux-gnu package provides it;
# qemu-user runs the result here:
#   cmake -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The line editor comes from Debian's arm64 packages (dpkg --add-architecture
# arm64, then libedit-dev:arm64 and pkg-config:arm64); without them, add
# -DDIAGONALA_LIBEDIT=OFF.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The arm64 libraries' own pkg-config, which names their multiarch folders.
find_program(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)
