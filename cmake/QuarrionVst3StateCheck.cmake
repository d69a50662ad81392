# JUCE's VST3 wrapper reads a host's component state trusting the offsets and lengths inside it,
# so a damaged state can crash the host before the plug-in sees it. Quarrion_VST3 therefore
# compiles a copy of the wrapper, patched to ask veltrano::hostStateIsLoadable()
# (source/state/ComponentStateCheck.h) before reading. The copy lives in the build tree; the
# installed JUCE is never touched.

# The patch is chosen per JUCE version in QuarrionJuceVersion.cmake. Every JUCE so far needs it:
# 7.0.5 and 8.0.12 both read the wrapper's "JUCEPrivateData" trailer without bounds, and 8.0.12
# reads a VST2 bank's counts and sizes without bounds (README, "Damaged component states").
# QUARRION_VST3_STATE_CHECK=OFF builds the plain wrapper, only to see what it does without it.
option(QUARRION_VST3_STATE_CHECK "Check host states before JUCE's VST3 wrapper reads them" ON)
if(NOT QUARRION_VST3_STATE_CHECK)
    message(WARNING "QUARRION_VST3_STATE_CHECK is OFF: a damaged host state can crash the host")
    return()
endif()

set(quarrion_vst3_client juce_audio_plugin_client_VST3)
if(NOT TARGET ${quarrion_vst3_client})
    message(FATAL_ERROR "JUCE provides no ${quarrion_vst3_client} target: the VST3 state check "
                        "cannot be added")
endif()

# The wrapper target lists every client source of the module; the VST3 one is replaced.
get_target_property(quarrion_client_sources ${quarrion_vst3_client} INTERFACE_SOURCES)
set(quarrion_vst3_entry ${quarrion_client_sources})
list(FILTER quarrion_vst3_entry INCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
list(LENGTH quarrion_vst3_entry quarrion_vst3_entries)
if(NOT quarrion_vst3_entries EQUAL 1)
    message(FATAL_ERROR "Expected one juce_audio_plugin_client_VST3.cpp among the sources of "
                        "${quarrion_vst3_client}, found: ${quarrion_vst3_entry}")
endif()
get_filename_component(quarrion_client_dir "${quarrion_vst3_entry}" DIRECTORY)
get_filename_component(quarrion_wrapper_name "${QUARRION_VST3_WRAPPER}" NAME)

set(quarrion_wrapper_original "${QUARRION_VST3_WRAPPER}")
set(quarrion_wrapper_patch "${QUARRION_VST3_WRAPPER_PATCH}")
set(quarrion_wrapper_dir "${CMAKE_BINARY_DIR}/juce-patched/VST3")
set(quarrion_wrapper_patched "${quarrion_wrapper_dir}/${quarrion_wrapper_name}")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${quarrion_wrapper_original}" "${quarrion_wrapper_patch}")

if(NOT EXISTS "${quarrion_wrapper_original}")
    message(FATAL_ERROR "JUCE's VST3 wrapper is not at ${quarrion_wrapper_original}")
endif()
find_program(QUARRION_PATCH_PROGRAM patch)
if(NOT QUARRION_PATCH_PROGRAM)
    message(FATAL_ERROR "'patch' is needed to build the VST3 wrapper (tools/install-dependencies.sh)")
endif()

# Debian ships the file with CRLF line ends, a git checkout may not: the patch is applied to a
# copy with LF ends, and without fuzz, so that any change in the code around it stops the build.
file(MAKE_DIRECTORY "${quarrion_wrapper_dir}")
file(READ "${quarrion_wrapper_original}" quarrion_wrapper_text)
string(REPLACE "\r\n" "\n" quarrion_wrapper_text "${quarrion_wrapper_text}")
file(WRITE "${quarrion_wrapper_dir}/original.cpp" "${quarrion_wrapper_text}")
execute_process(
    COMMAND "${QUARRION_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
            --reject-file=- --input=${quarrion_wrapper_patch}
            --output=${quarrion_wrapper_dir}/patched.cpp ${quarrion_wrapper_dir}/original.cpp
    RESULT_VARIABLE quarrion_patch_result
    OUTPUT_VARIABLE quarrion_patch_output
    ERROR_VARIABLE quarrion_patch_output)
if(NOT quarrion_patch_result EQUAL 0)
    message(FATAL_ERROR
        "${quarrion_wrapper_patch} does not apply to "
        "${quarrion_wrapper_original}.\nWithout it a damaged host state can crash the host; "
        "update the patch for this JUCE version (see README, \"Host boundary notes\").\n"
        "${quarrion_patch_output}")
endif()
# Only a changed result touches the copy, so configuring again rebuilds nothing.
file(COPY_FILE "${quarrion_wrapper_dir}/patched.cpp" "${quarrion_wrapper_patched}"
     ONLY_IF_DIFFERENT)

list(TRANSFORM quarrion_client_sources REPLACE "^.*/juce_audio_plugin_client_VST3\\.cpp$"
     "${quarrion_wrapper_patched}")
set_property(TARGET ${quarrion_vst3_client} PROPERTY INTERFACE_SOURCES "${quarrion_client_sources}")
# JUCE 7's wrapper includes its neighbours by relative paths ("../utility/...").
set_source_files_properties("${quarrion_wrapper_patched}" PROPERTIES
    INCLUDE_DIRECTORIES "${quarrion_client_dir}/VST3;${quarrion_client_dir}")
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # JUCE 8 compiles the VST3 SDK's VST2 reader into the wrapper, four-character constants and
    # all; GCC warns of them whether the wrapper is patched or not.
    set_property(SOURCE "${quarrion_wrapper_patched}" APPEND PROPERTY COMPILE_OPTIONS
        -Wno-multichar)
endif()
