# SPDX-License-Identifier: LGPL-2.1-or-later
# Included by the top-level CMakeLists.txt with -DFIELDMATE_FUZZ=ON, before any of our
# targets: everything is built with coverage instrumentation for libFuzzer and with the
# address and undefined-behaviour sanitizers.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FIELDMATE_FUZZ needs clang: configure with "
        "CC=clang CXX=clang++ cmake -S . -B build-fuzz -DFIELDMATE_FUZZ=ON (docs/fuzzing.md)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
add_custom_target(fuzzers)
