# The part common to the Linux cross builds with Debian's cross compilers
# (packages g++-TRIPLET): the including toolchain file sets suite_triplet, the
# GNU triplet, suite_processor, qemu's name for the processor, and
# suite_debian_arch, Debian's name of the architecture, and may set
# suite_qemu_options, qemu's options for it. The target's C and C++
# libraries live in /usr/TRIPLET; CTest runs the tests under qemu-user with
# that folder as the root of the dynamic loader's search.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${suite_processor})

set(CMAKE_C_COMPILER ${suite_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${suite_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${suite_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${suite_processor} ${suite_qemu_options} -L /usr/${suite_triplet})

# Debian's name of the architecture, for the package and for the hardening
# flags of dpkg-buildflags (cmake/hardening.cmake), and where dpkg-shlibdeps
# finds the libraries the programs need (cmake/cross-package.cmake).
set(SUITE_DEB_HOST_ARCH ${suite_debian_arch})
set(SUITE_TARGET_LIBDIR /usr/${suite_triplet}/lib)
