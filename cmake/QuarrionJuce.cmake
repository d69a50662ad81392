# The JUCE modules, compiled once into quarrion_juce with the plug-in's own definitions: JUCE's
# sources read some of them (the plug-in's name, which formats are built), so a module compiled
# for the plug-in must see the same ones. The rooms under source/, the tests and the tools compile
# against the same view through quarrion_use_juce() and link only the rooms they use.

set(QUARRION_JUCE_MODULES juce_audio_utils juce_audio_formats juce_dsp juce_gui_extra)

add_library(quarrion_juce STATIC)
foreach(module IN LISTS QUARRION_JUCE_MODULES)
    target_link_libraries(quarrion_juce PRIVATE juce::${module})
endforeach()
target_link_libraries(quarrion_juce PRIVATE juce::juce_recommended_config_flags)
# System libraries JUCE's sources build against here (Linux): curl for the newsfeed, and on
# Debian the image libraries. juce_add_plugin links them to the plug-in the same way.
foreach(system_library juce::pkgconfig_JUCE_CURL_LINUX_DEPS juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    if(TARGET ${system_library})
        target_link_libraries(quarrion_juce PRIVATE ${system_library})
    endif()
endforeach()
target_compile_definitions(quarrion_juce PRIVATE $<TARGET_PROPERTY:Quarrion,COMPILE_DEFINITIONS>)
set_target_properties(quarrion_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# What code using the modules needs to compile (include folders, JUCE_MODULE_AVAILABLE_* and the
# modules' own definitions), collected from the modules and their dependencies while
# configuring. Linking the module targets themselves would compile their sources again. The walk
# follows every target the modules link: other modules, the VST3 headers, system libraries found
# through pkg-config.
set(quarrion_pending ${QUARRION_JUCE_MODULES})
list(TRANSFORM quarrion_pending PREPEND "juce::")
set(quarrion_modules)
while(quarrion_pending)
    list(POP_FRONT quarrion_pending quarrion_module)
    if(NOT TARGET ${quarrion_module})
        continue()
    endif()
    get_target_property(quarrion_aliased ${quarrion_module} ALIASED_TARGET)
    if(quarrion_aliased)
        set(quarrion_module ${quarrion_aliased})
    endif()
    if(quarrion_module IN_LIST quarrion_modules)
        continue()
    endif()
    list(APPEND quarrion_modules ${quarrion_module})
    get_target_property(quarrion_links ${quarrion_module} INTERFACE_LINK_LIBRARIES)
    if(quarrion_links)
        list(APPEND quarrion_pending ${quarrion_links})
    endif()
endwhile()
foreach(quarrion_module IN LISTS quarrion_modules)
    foreach(quarrion_property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS)
        get_target_property(quarrion_values ${quarrion_module} INTERFACE_${quarrion_property})
        if(quarrion_values)
            set_property(TARGET quarrion_juce APPEND PROPERTY
                INTERFACE_${quarrion_property} ${quarrion_values})
        endif()
    endforeach()
endforeach()
target_compile_features(quarrion_juce INTERFACE cxx_std_17)

# Compile a target with the plug-in's view of JUCE and link the modules.
function(quarrion_use_juce target)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:quarrion_juce,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:quarrion_juce,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE quarrion_juce)
endfunction()

# quarrion_add_room(<name> SOURCES <files...> [DEPENDS <rooms...>])
# One room of the program: a static library of the files in one folder under source/, with the
# project's warnings, hidden symbols like the plug-in, and the rooms it builds on.
function(quarrion_add_room name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/source")
    target_link_libraries(${name}
        PUBLIC ${ARG_DEPENDS}
        PRIVATE quarrion_warnings juce::juce_recommended_config_flags)
    quarrion_use_juce(${name})
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
