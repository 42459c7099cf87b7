# Unity batches: a target's .cpp files compiled several to a translation unit, so that the
# headers they share (JUCE's above all) are read once a batch instead of once a file.
#
# cmake/unity_batches.py forms the batches each time CMake configures (scripts/build.sh
# configures on every run): at most TAVRIN_UNITY_BATCH files each, in an order where no
# file changes how another compiles (a static or anonymous-namespace name or a macro
# reaches only the files below it, so a file naming it goes above; two files that would
# clash in either order go to different batches); a file that #defines or #pragmas above
# one of its own #includes is compiled on its own. Each translation unit costs seconds
# of its own (reading the precompiled header), so fewer, fuller batches build faster.
# A batch is a generated file,
# <build>/.../unity/<target>/batch_<n>.cpp, that includes its sources by paths relative to
# itself, so that a clone in another folder makes the same file and ccache still serves
# it. Editing a file rebuilds its batch alone; adding a file changes one batch or two.
#
# Should a batch still fail to compile because of a clash the scan missed, rename one of
# the two names, or name the file in TAVRIN_UNITY_ALONE below. -DTAVRIN_UNITY_BATCH=1
# compiles every file on its own.

set(TAVRIN_UNITY_BATCH 24 CACHE STRING
    "At most this many .cpp files in one unity translation unit (1: no unity batches)")

# Files compiled on their own: regular expressions on the path below the source folder.
# A static library's unit of linking is its object file, so a batch is linked whole when
# any of its files is needed: a file whose object must stay out of a binary that
# does not use it stays on its own.
# FactorySamplesTest.cpp: its anonymous namespace's using-directive makes FactorySamples::Def
# ambiguous with the global Def of factory/FactorySoundBuilder.h that other tests read.
set(TAVRIN_UNITY_ALONE "^tests/factory/FactorySamplesTest\\.cpp$")

find_package(Python3 COMPONENTS Interpreter REQUIRED)

# Adds the given .cpp files (absolute paths) to target, grouped into unity batches.
function(tavrin_unity_sources target)
    set(sources ${ARGN})
    if(TAVRIN_UNITY_BATCH LESS_EQUAL 1)
        target_sources(${target} PRIVATE ${sources})
        return()
    endif()

    set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
    string(REPLACE ";" "\n" listing "${sources}")
    file(WRITE ${unity_dir}.sources "${listing}\n")
    execute_process(
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_batches.py
            --list ${unity_dir}.sources
            --source-dir ${CMAKE_SOURCE_DIR}
            --out ${unity_dir}
            --batch ${TAVRIN_UNITY_BATCH}
            --cache ${unity_dir}.scan.json
            "--alone=${TAVRIN_UNITY_ALONE}"
            "--include-dirs=${CMAKE_SOURCE_DIR}/src;${CMAKE_SOURCE_DIR}/tests;${CMAKE_SOURCE_DIR}/tools;${CMAKE_SOURCE_DIR}/bench"
        OUTPUT_VARIABLE compiled
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake/unity_batches.py failed for ${target}")
    endif()

    # The sources stay in the target (for IDEs and tools); those in a batch are compiled
    # through it.
    set(in_batches ${sources})
    list(REMOVE_ITEM in_batches ${compiled})
    set_source_files_properties(${in_batches} PROPERTIES HEADER_FILE_ONLY TRUE)
    # GCC's -Wsubobject-linkage keeps quiet about a class whose base is in an anonymous
    # namespace (a test fixture) only when both are in the main file, which a file of a
    # batch no longer is: quiet here, so that the warnings stay those of the files.
    set(batch_files ${compiled})
    list(FILTER batch_files INCLUDE REGEX "/unity/${target}/batch_[0-9]+\\.cpp$")
    if(batch_files)
        set_source_files_properties(${batch_files} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
    target_sources(${target} PRIVATE ${compiled} ${in_batches})
endfunction()
