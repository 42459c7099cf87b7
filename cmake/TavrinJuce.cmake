# JUCE's modules compiled once, into one static library that everything else links.
# Each JUCE module is an INTERFACE target carrying its sources, so linking it PRIVATE here
# compiles those sources exactly once; the include paths and definitions are re-exported
# so that our own targets see the same configuration.

add_library(tavrin_juce STATIC)

target_link_libraries(tavrin_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags
        PkgConfig::TAVRIN_CODECS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(tavrin_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_INCLUDE_ZLIB_CODE=0
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_INCLUDE_OGGVORBIS_CODE=0
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_JPEGLIB_CODE=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
    INTERFACE
        $<TARGET_PROPERTY:tavrin_juce,COMPILE_DEFINITIONS>)

# The FFTs (wavetable levels, convolution, spectral oscillators, analysers) run on FFTW where
# the system has it: JUCE opens libfftw3f.so with dlopen when it makes a transform and uses
# its own fallback when the library is not there. Only juce_FFT.cpp, compiled in juce_dsp.cpp,
# reads the switch, so it is set on that one source: the definitions every other file and
# the precompiled header see stay as they are.
get_target_property(TAVRIN_JUCE_DSP_DIR juce::juce_dsp INTERFACE_JUCE_MODULE_PATH)
set_source_files_properties("${TAVRIN_JUCE_DSP_DIR}/juce_dsp/juce_dsp.cpp"
    PROPERTIES COMPILE_DEFINITIONS JUCE_DSP_USE_SHARED_FFTW=1)

target_include_directories(tavrin_juce
    INTERFACE
        $<TARGET_PROPERTY:tavrin_juce,INCLUDE_DIRECTORIES>)

set_target_properties(tavrin_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# The plug-in wrappers look for JUCE_MODULE_AVAILABLE_* among the shared-code target's own
# definitions; since the modules are compiled in tavrin_juce, say so explicitly there.
function(tavrin_reexport_juce_modules target)
    target_compile_definitions(${target} PRIVATE
        JUCE_MODULE_AVAILABLE_juce_audio_basics=1
        JUCE_MODULE_AVAILABLE_juce_audio_devices=1
        JUCE_MODULE_AVAILABLE_juce_audio_formats=1
        JUCE_MODULE_AVAILABLE_juce_audio_processors=1
        JUCE_MODULE_AVAILABLE_juce_audio_utils=1
        JUCE_MODULE_AVAILABLE_juce_core=1
        JUCE_MODULE_AVAILABLE_juce_data_structures=1
        JUCE_MODULE_AVAILABLE_juce_dsp=1
        JUCE_MODULE_AVAILABLE_juce_events=1
        JUCE_MODULE_AVAILABLE_juce_graphics=1
        JUCE_MODULE_AVAILABLE_juce_gui_basics=1
        JUCE_MODULE_AVAILABLE_juce_gui_extra=1
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
endfunction()
