# The plug-in. juce_add_plugin makes "Quarrion" a static library holding every shared source
# and the JUCE modules; the format targets (Quarrion_VST3, Quarrion_LV2, Quarrion_Standalone)
# wrap it, and tests, benchmarks and tools link the same library.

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
    NEEDS_MIDI_INPUT FALSE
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

# JUCE writes every LV2 effect as a plain lv2:Plugin; hosts sort plug-ins by this class. The
# statement is added after JUCE's manifest writer, which runs as the first post-build step.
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

target_sources(Quarrion PRIVATE
    source/state/RK_NewFloatParameter.cpp
    source/processor/QuarrionAudioProcessor.cpp
    source/state/StateDocument.cpp
    source/state/ComponentStateCheck.cpp
    source/state/HostStateGate.cpp
    source/settings/PluginSettings.cpp
    source/settings/RK_SettingsWindow.cpp
    source/presets/PresetStore.cpp
    source/presets/PresetList.cpp
    source/presets/NativePresetDialogs.cpp
    source/resources/Resources.cpp
    source/newsfeed/HttpTransport.cpp
    source/newsfeed/NewsfeedParser.cpp
    source/newsfeed/NewsfeedService.cpp
    source/newsfeed/RK_NewsfeedThread.cpp
    source/newsfeed/RK_NewsfeedProcessor.cpp
    source/newsfeed/RK_NewsFeedComponent.cpp
    source/about/WebLinks.cpp
    source/about/RK_AboutGUI.cpp
    source/about/RK_NewAboutComponent.cpp
)
include("${PROJECT_SOURCE_DIR}/source/editor/sources.cmake")

target_include_directories(Quarrion
    PUBLIC
        "${PROJECT_SOURCE_DIR}/source"
        # Declares the VST2 bank-chunk layout that JUCE's VST3 wrapper writes when it replaces
        # a VST2 plug-in; the VST3 SDK bundled with JUCE does not ship it.
        "${PROJECT_SOURCE_DIR}/cmake/vst2-compat")

target_compile_definitions(Quarrion
    PUBLIC
        JUCE_VST3_CAN_REPLACE_VST2=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JucePlugin_LV2URI="${QUARRION_LV2_URI}")

# The project's own sources get the warning flags; the JUCE module sources compiled into the same
# library keep JUCE's own.
get_target_property(quarrion_sources Quarrion SOURCES)
foreach(source IN LISTS quarrion_sources)
    if(source MATCHES "^source/")
        set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS ${QUARRION_WARNING_FLAGS})
    endif()
endforeach()

# JUCE modules are linked privately so that their sources are compiled once, into this library;
# whatever builds on it takes the same include paths and definitions through
# quarrion_use_shared_code().
target_link_libraries(Quarrion
    PUBLIC
        quarrion_circuit
        QuarrionBinaryData
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_recommended_config_flags)

include(cmake/QuarrionVst3StateCheck.cmake)

# For tests, benchmarks and tools: link the shared library and compile with its view of JUCE.
function(quarrion_use_shared_code target)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Quarrion,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Quarrion,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE Quarrion)
endfunction()
