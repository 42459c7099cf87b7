# Our own libraries. Dependencies point one way: editor -> core -> engine -> JUCE.
# Sources are collected per folder so that a new file joins its library without
# touching this list; CONFIGURE_DEPENDS re-globs on every build.
#
# How a cold build stays short (see cmake/TavrinUnity.cmake):
# - unity batches: the .cpp files of one target are compiled together, at most
#   TAVRIN_UNITY_BATCH to a translation unit, so the JUCE headers are read once a batch;
# - one precompiled header (cmake/TavrinPch.h), built once by tavrin_engine and reused
#   by every target (tavrin_use_pch), instead of once per target.

include(${CMAKE_CURRENT_LIST_DIR}/TavrinUnity.cmake)

set(TAVRIN_PCH ${CMAKE_SOURCE_DIR}/cmake/TavrinPch.h)

function(tavrin_glob out)
    set(files)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# The precompiled header is built once, by the first library (tavrin_engine, which
# tavrin_library makes its owner); every other target that uses it reuses its .gch
# (REUSE_FROM), so the header is compiled once per build and no translation unit is
# compiled for its sake alone.
# GCC accepts a .gch only under the same code-model flags (-fPIC here; an executable's
# default -fPIE is refused) and takes its visibility from the build that made it, so
# tavrin_use_pch gives every user the same -fPIC and hidden visibility.
set(TAVRIN_PCH_OWNER tavrin_engine)

function(tavrin_use_pch target)
    if(target STREQUAL TAVRIN_PCH_OWNER)
        target_precompile_headers(${target} PRIVATE ${TAVRIN_PCH})
    else()
        target_precompile_headers(${target} REUSE_FROM ${TAVRIN_PCH_OWNER})
    endif()
    set_target_properties(${target} PROPERTIES
        VISIBILITY_INLINES_HIDDEN TRUE
        CXX_VISIBILITY_PRESET hidden)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        # After CMake's -fPIE, so that it wins: the same code model as the .gch.
        target_compile_options(${target} PRIVATE -fPIC)
    endif()
endfunction()

function(tavrin_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;LINK" ${ARGN})
    tavrin_glob(sources ${ARG_DIRS})
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    add_library(${name} STATIC)
    tavrin_unity_sources(${name} ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
    tavrin_use_pch(${name})
endfunction()

# Voices, oscillators, filters, modulators and their tables.
tavrin_library(tavrin_engine DIRS src/engine LINK tavrin_juce)

# Everything else that is not the editor: processor, parameters, state, effects,
# sequencers, content, presets, Lab logic, factory content and the platform layers.
tavrin_library(tavrin_core
    DIRS src/plugin src/fx src/sequencer src/content src/presets src/lab src/factory src/platform
    EXCLUDE "/src/plugin/PluginEntry.cpp$"
    LINK tavrin_engine)

# The editor and its pages.
tavrin_library(tavrin_editor DIRS src/ui LINK tavrin_core)

# The processor's createEditor() lives with the editor, so whatever links the core also
# links the editor after it (static libraries resolve left to right).
set_property(TARGET tavrin_core APPEND PROPERTY INTERFACE_LINK_LIBRARIES tavrin_editor)

# The data files compiled into the module (the logo and the default factory patch),
# linked by the core so that code below the editor can read them as address and length.
set(TAVRIN_BINARY_RESOURCES
    ${CMAKE_SOURCE_DIR}/tools/logo/tavrin_logo.png
    ${CMAKE_SOURCE_DIR}/src/ui/look/resources/Fully.tavrin)
juce_add_binary_data(tavrin_binary_data
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${TAVRIN_BINARY_RESOURCES})
set_target_properties(tavrin_binary_data PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
# The generator only watches its list of inputs, which configuring rewrites: a changed
# resource re-runs the configure step so that the embedded bytes follow the file.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVRIN_BINARY_RESOURCES})
target_link_libraries(tavrin_core PUBLIC tavrin_binary_data)
