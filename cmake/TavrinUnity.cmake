# Unity batches: a target's .cpp files compiled several to a translation unit, so that the
# headers they share (JUCE's above all) are read once a batch instead of once a file.
#
# CMake's own unity build forms the batches: runs of consecutive files of the target's
# sorted source list, at most TAVRIN_UNITY_BATCH files each (0: the whole target in one),
# written to <build>/.../CMakeFiles/<target>.dir/Unity/unity_<n>_cxx.cxx. Any file may
# therefore share a batch with any other of its target, so none changes how another
# compiles: a name a .cpp file keeps to itself (anonymous namespace or static) is unique in
# its target (tests and benchmarks keep theirs in a namespace named after the file), no
# `using namespace` sits at a source file's file scope, and a macro a file sets for itself
# is undone at its end (the -Wpsabi pragma of the wide-vector files stays: GCC reports that
# note at the end of the translation unit). A one-batch build (-DTAVRIN_UNITY_BATCH=0)
# checks all of that at once. Each translation unit costs seconds of its own (reading the precompiled
# header), so fuller batches build faster; editing a file rebuilds its batch.
#
# -DTAVRIN_EACH_FILE_ALONE=ON compiles every file on its own and without the precompiled
# header, so that a file relying on an include that a batch-mate or the precompiled header
# brought fails to build (a check run by hand, not in CI: see DEVELOPERS.md).

set(TAVRIN_UNITY_BATCH 24 CACHE STRING
    "At most this many .cpp files in one unity translation unit (0: one per target)")
option(TAVRIN_EACH_FILE_ALONE
    "Compile every file on its own, without unity batches or the precompiled header" OFF)

if(TAVRIN_EACH_FILE_ALONE)
    set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

# Adds the given .cpp files (absolute paths) to target, compiled in unity batches.
function(tavrin_unity_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    if(TAVRIN_EACH_FILE_ALONE)
        return()
    endif()
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON
        UNITY_BUILD_MODE BATCH
        UNITY_BUILD_BATCH_SIZE ${TAVRIN_UNITY_BATCH})
    # GCC's -Wsubobject-linkage keeps quiet about a class whose base is in an anonymous
    # namespace (a test fixture) only when both are in the main file, which a file of a
    # batch no longer is: quiet here, so that the warnings stay those of the files.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
