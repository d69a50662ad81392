# The plug-in. juce_add_plugin makes "Quarrion" the static library the format targets
# (Quarrion_VST3, Quarrion_LV2, Quarrion_Standalone) wrap; it links the processor room, which
# brings every other room, and quarrion_juce. Tests, benchmarks and tools link the rooms they use.

set(QUARRION_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND QUARRION_FORMATS AU)
endif()

set(QUARRION_LV2_URI "https://www.veltrano.example/plugins/quarrion")

juce_add_plugin(Quarrion
    PRODUCT_NAME "Quarrion"
    COMPANY_NAME "Veltrano"
    COMPANY_WEBSITE "https://www.veltrano.example"
    COMPANY_EMAIL "support@veltrano.example"
    BUNDLE_ID "com.veltrano.quarrion"
    VERSION ${PROJECT_VERSION}
    # The four-character code is the former VST2 unique ID 0x6D48534D (1833456461); the VST3
    # class IDs are derived from it so that sessions saved with the VST2 version still load.
    PLUGIN_CODE mHSM
    PLUGIN_MANUFACTURER_CODE Veln
    FORMATS ${QUARRION_FORMATS}
    IS_SYNTH FALSE
    # Program and control changes from a MIDI foot controller.
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx Distortion
    AU_MAIN_TYPE kAudioUnitType_Effect
    LV2URI "${QUARRION_LV2_URI}"
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE
    # The copy step is enabled below, once the LV2 manifest is complete.
    COPY_PLUGIN_AFTER_BUILD FALSE)

# JUCE 7.0.5 and 8.0.12 write every LV2 effect as a plain lv2:Plugin; hosts sort plug-ins by
# this class. The statement is added after JUCE's manifest writer, which runs as the first post-build step.
if(TARGET Quarrion_LV2)
    add_custom_command(TARGET Quarrion_LV2 POST_BUILD
        COMMAND "${CMAKE_COMMAND}"
            "-DBUNDLE=$<TARGET_FILE_DIR:Quarrion_LV2>"
            "-DPLUGIN_URI=${QUARRION_LV2_URI}"
            "-DPLUGIN_CLASS=DistortionPlugin"
            -P "${CMAKE_CURRENT_LIST_DIR}/QuarrionLv2Class.cmake"
        VERBATIM)
endif()

if(QUARRION_COPY_PLUGIN_AFTER_BUILD)
    juce_enable_copy_plugin_step(Quarrion)
endif()

# The plug-in library holds only the entry the format wrappers call and JUCE's plug-in client
# utilities; the processor and every room below it are libraries of their own (source/*/).
target_sources(Quarrion PRIVATE source/processor/PluginEntry.cpp)
set_property(SOURCE source/processor/PluginEntry.cpp APPEND PROPERTY COMPILE_OPTIONS
    ${QUARRION_WARNING_FLAGS})

target_include_directories(Quarrion PUBLIC "${PROJECT_SOURCE_DIR}/source")
if(QUARRION_VST2_COMPAT_HEADERS)
    # The VST2 bank-chunk layout that JUCE 7's VST3 wrapper writes when it replaces a VST2
    # plug-in; the VST3 SDK bundled with JUCE 7 does not ship it.
    target_include_directories(Quarrion PUBLIC "${QUARRION_VST2_COMPAT_HEADERS}")
endif()

# The wrappers and the JUCE modules (quarrion_juce) are compiled with these as well.
target_compile_definitions(Quarrion
    PUBLIC
        JUCE_VST3_CAN_REPLACE_VST2=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JucePlugin_LV2URI="${QUARRION_LV2_URI}"
        ${QUARRION_JUCE_DEFINITIONS})

target_link_libraries(Quarrion
    PUBLIC
        quarrion_processor
    PRIVATE
        quarrion_juce
        juce::juce_recommended_config_flags)

include(cmake/QuarrionVst3StateCheck.cmake)
