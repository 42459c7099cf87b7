# ccache keeps rebuilds into a fresh folder (CI's fresh clone) down to seconds.
# juce_core uses __DATE__/__TIME__ and we use precompiled headers, so both need sloppiness.
find_program(TAVRIN_CCACHE ccache)
if(TAVRIN_CCACHE)
    set(_tavrin_launcher ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
        ${TAVRIN_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_tavrin_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_tavrin_launcher})
endif()
