# Everything that depends on which JUCE the build uses, decided in one place after JUCE is found.
# Supported: 7.0.5 (Debian's juce-modules-source, the default) and 8.0.12 (a checkout through
# QUARRION_JUCE_PATH). The C++ side of the difference is source/state/JuceCompat.h.
#
# Sets:
#   QUARRION_JUCE_VERSION          the JUCE version, read from the modules themselves
#   QUARRION_VST3_WRAPPER          the JUCE source holding the VST3 wrapper's state reading
#   QUARRION_VST3_WRAPPER_PATCH    our patch that checks a host state before that reading
#   QUARRION_VST3_WRAPPER_SOURCE   the module source the patched copy is compiled in place of
#   QUARRION_JUCE_DEFINITIONS      definitions the plug-in (and quarrion_juce) compile with
#   QUARRION_JUCE_APP_DEFINITIONS  definitions for every JUCE program of the project (tests, tools)
#   QUARRION_VST2_COMPAT_HEADERS   include folder for the VST2 bank layout, or empty
#   QUARRION_VST3_SDK_DIR          the VST3 SDK bundled with JUCE (for tests that use it raw)
#   QUARRION_VST3_READS_PRESET_FILES  whether the wrapper takes whole .vstpreset files apart

if(NOT JUCE_MODULES_DIR OR NOT EXISTS "${JUCE_MODULES_DIR}/juce_core/system/juce_StandardHeader.h")
    message(FATAL_ERROR "JUCE's modules were not found (JUCE_MODULES_DIR: '${JUCE_MODULES_DIR}')")
endif()
file(STRINGS "${JUCE_MODULES_DIR}/juce_core/system/juce_StandardHeader.h" quarrion_version_lines
     REGEX "^#define JUCE_(MAJOR_VERSION|MINOR_VERSION|BUILDNUMBER) ")
foreach(quarrion_part MAJOR_VERSION MINOR_VERSION BUILDNUMBER)
    string(REGEX MATCH "JUCE_${quarrion_part} +([0-9]+)" quarrion_match "${quarrion_version_lines}")
    set(quarrion_juce_${quarrion_part} "${CMAKE_MATCH_1}")
endforeach()
set(QUARRION_JUCE_VERSION
    "${quarrion_juce_MAJOR_VERSION}.${quarrion_juce_MINOR_VERSION}.${quarrion_juce_BUILDNUMBER}")
message(STATUS "Quarrion: building with JUCE ${QUARRION_JUCE_VERSION} from ${JUCE_MODULES_DIR}")

set(quarrion_client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(QUARRION_VST3_WRAPPER_SOURCE "${quarrion_client}/juce_audio_plugin_client_VST3.cpp")

if(quarrion_juce_MAJOR_VERSION EQUAL 7)
    # The wrapper lives in its own file, included by the module's VST3 source.
    set(QUARRION_VST3_WRAPPER "${quarrion_client}/VST3/juce_VST3_Wrapper.cpp")
    set(QUARRION_VST3_WRAPPER_PATCH "${PROJECT_SOURCE_DIR}/cmake/patches/juce-7-vst3-state-check.patch")
    # JUCE 7.0.5 only: its wrapper includes the VST2 SDK's bank layout, which it does not ship.
    set(QUARRION_VST2_COMPAT_HEADERS "${PROJECT_SOURCE_DIR}/cmake/vst2-compat")
    # JUCE 7 only: JUCE 8 has neither the splash screen nor usage reporting, and warns of the flag.
    set(QUARRION_JUCE_APP_DEFINITIONS JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0)
    set(QUARRION_JUCE_DEFINITIONS ${QUARRION_JUCE_APP_DEFINITIONS})
    set(QUARRION_VST3_SDK_DIR "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    set(QUARRION_VST3_READS_PRESET_FILES 1)
elseif(quarrion_juce_MAJOR_VERSION EQUAL 8)
    set(QUARRION_VST3_WRAPPER "${QUARRION_VST3_WRAPPER_SOURCE}")
    set(QUARRION_VST3_WRAPPER_PATCH "${PROJECT_SOURCE_DIR}/cmake/patches/juce-8-vst3-state-check.patch")
    set(QUARRION_VST2_COMPAT_HEADERS "")
    # The VST3 version has shipped with JUCE's hashed parameter IDs (what hosts store automation
    # under) and the class IDs of the former VST2 version; JUCE 8 asks for that choice to be
    # declared. Keeping both leaves every saved session's automation where it was.
    set(QUARRION_JUCE_APP_DEFINITIONS)
    set(QUARRION_JUCE_DEFINITIONS JUCE_IGNORE_VST3_MISMATCHED_PARAMETER_ID_WARNING=1)
    set(QUARRION_VST3_SDK_DIR
        "${JUCE_MODULES_DIR}/juce_audio_processors_headless/format_types/VST3_SDK")
    set(QUARRION_VST3_READS_PRESET_FILES 0)
else()
    message(FATAL_ERROR
        "Quarrion builds with JUCE 7 or 8 (tested: 7.0.5 and 8.0.12), not ${QUARRION_JUCE_VERSION}: "
        "check out the tag 8.0.12 (README, \"Building by hand\").")
endif()
if(NOT QUARRION_JUCE_VERSION VERSION_EQUAL 7.0.5 AND NOT QUARRION_JUCE_VERSION VERSION_EQUAL 8.0.12)
    message(WARNING "Quarrion is tested with JUCE 7.0.5 and 8.0.12; JUCE ${QUARRION_JUCE_VERSION} "
                    "builds only if the VST3 state check patch applies to it.")
endif()
