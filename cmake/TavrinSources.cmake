# Our own libraries: one static library per layer of src/, lowest first. A layer links
# only the layers below it and sees only their folders and its own, so an #include or a
# call that points upward does not build.
#
#   platform            the user's folders, preferences and the platform's services
#   engine              voices, oscillators, filters, modulators and their tables
#   params              parameter ids and value texts
#   content, sequencer  loaders and converters; clips, patterns and the arpeggiator
#   fx                  the effect units and racks
#   plugin              the processor, its parameters and state
#   presets             the preset library and packs
#   factory, lab        factory content made in code; the Lab and the sound cloner
#   ui                  the editor and its pages
#   the plug-in         the Tavrin target: its entry point (src/PluginEntry.cpp, in no
#                       layer's folder) registers the editor
#
# Each layer's include root is a folder of the build tree (layers/<layer>/) holding one
# link per folder it may see, pointing into src/; it is the layer's PUBLIC include
# directory, so users of a layer see what it sees. Sources are collected per folder so that
# a new file joins its layer without touching this list; CONFIGURE_DEPENDS re-globs on
# every build.
#
# How a cold build stays short (see cmake/TavrinUnity.cmake):
# - unity batches: the .cpp files of one target are compiled together, at most
#   TAVRIN_UNITY_BATCH to a translation unit, so the JUCE headers are read once a batch;
# - one precompiled header (cmake/TavrinPch.h), built once by tavrin_platform and reused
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

# The precompiled header is built once, by the lowest layer (tavrin_platform, which
# tavrin_layer makes its owner); every other target that uses it reuses its .gch
# (REUSE_FROM), so the header is compiled once per build and no translation unit is
# compiled for its sake alone.
# GCC accepts a .gch only under the same code-model flags (-fPIC here; an executable's
# default -fPIE is refused) and takes its visibility from the build that made it, so
# tavrin_use_pch gives every user the same -fPIC and hidden visibility.
set(TAVRIN_PCH_OWNER tavrin_platform)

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

set(TAVRIN_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# Links src/<folder> into a layer's include root.
function(tavrin_layer_sees layer folder)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${TAVRIN_LAYER_ROOTS}/${layer}/${folder} SYMBOLIC)
endfunction()

# tavrin_layer(<folder> [BELOW <layers>...] [EXCLUDE <regex>...]): the library
# tavrin_<folder> of src/<folder>, linking the layers named (and through them those below
# them), and seeing its own folder and every folder those layers see.
function(tavrin_layer layer)
    cmake_parse_arguments(ARG "" "" "BELOW;EXCLUDE" ${ARGN})
    set(sees ${layer})
    set(links)
    foreach(below IN LISTS ARG_BELOW)
        get_property(below_sees GLOBAL PROPERTY TAVRIN_LAYER_SEES_${below})
        if(NOT below_sees)
            message(FATAL_ERROR "layer ${layer}: the layer ${below} below it is not defined yet")
        endif()
        list(APPEND sees ${below_sees})
        list(APPEND links tavrin_${below})
    endforeach()
    list(REMOVE_DUPLICATES sees)
    set_property(GLOBAL PROPERTY TAVRIN_LAYER_SEES_${layer} ${sees})

    # Made again at every configure, so that a folder taken out of a layer is gone from it.
    file(REMOVE_RECURSE ${TAVRIN_LAYER_ROOTS}/${layer})
    file(MAKE_DIRECTORY ${TAVRIN_LAYER_ROOTS}/${layer})
    foreach(folder IN LISTS sees)
        tavrin_layer_sees(${layer} ${folder})
    endforeach()

    tavrin_glob(sources src/${layer})
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    set(name tavrin_${layer})
    add_library(${name} STATIC)
    tavrin_unity_sources(${name} ${sources})
    target_include_directories(${name} PUBLIC ${TAVRIN_LAYER_ROOTS}/${layer})
    if(links)
        target_link_libraries(${name} PUBLIC ${links})
    else()
        target_link_libraries(${name} PUBLIC tavrin_juce)
    endif()
    tavrin_use_pch(${name})
endfunction()

tavrin_layer(platform)
tavrin_layer(engine BELOW platform)
tavrin_layer(params BELOW engine)
tavrin_layer(content BELOW params)
tavrin_layer(sequencer BELOW params)
tavrin_layer(fx BELOW content sequencer)
tavrin_layer(plugin BELOW fx)
tavrin_layer(presets BELOW plugin)
tavrin_layer(factory BELOW presets)
tavrin_layer(lab BELOW presets)
tavrin_layer(ui BELOW factory lab)

# The data files compiled into the module (the logo and the default factory patch),
# linked by the layers that read them as address and length: the factory's library and
# the editor's embedded resources.
set(TAVRIN_BINARY_RESOURCES
    ${CMAKE_SOURCE_DIR}/tools/logo/tavrin_logo.png
    ${CMAKE_SOURCE_DIR}/src/factory/resources/Fully.tavrin)
juce_add_binary_data(tavrin_binary_data
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${TAVRIN_BINARY_RESOURCES})
set_target_properties(tavrin_binary_data PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
# The generator only watches its list of inputs, which configuring rewrites: a changed
# resource re-runs the configure step so that the embedded bytes follow the file.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVRIN_BINARY_RESOURCES})
target_link_libraries(tavrin_factory PUBLIC tavrin_binary_data)
target_link_libraries(tavrin_ui PUBLIC tavrin_binary_data)
