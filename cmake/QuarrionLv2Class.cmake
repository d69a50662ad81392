# Adds an LV2 plug-in class to a bundle's manifest.ttl after JUCE has written it.
#
# JUCE's LV2 wrapper (7.0.5 and 8.0.12 alike) declares every effect as the bare lv2:Plugin, so
# hosts list it under "Plugin". Turtle lets a subject carry several types, and hosts pick the most specific class
# they know, so one extra statement is enough: JUCE's own output is left as it is.
#
#   cmake -DBUNDLE=<dir>.lv2 -DPLUGIN_URI=<uri> -DPLUGIN_CLASS=<lv2core class name> -P this file

foreach(var BUNDLE PLUGIN_URI PLUGIN_CLASS)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "QuarrionLv2Class.cmake: ${var} is not set")
    endif()
endforeach()

set(manifest "${BUNDLE}/manifest.ttl")
if(NOT EXISTS "${manifest}")
    # A JUCE that writes the manifest elsewhere or later: the bundle keeps JUCE's class, the
    # build goes on (the host tests tell on Linux).
    message(WARNING "QuarrionLv2Class.cmake: ${manifest} does not exist; LV2 class not added")
    return()
endif()

# Full IRIs, so the statement does not depend on the prefixes JUCE happens to declare.
set(statement "<${PLUGIN_URI}> a <http://lv2plug.in/ns/lv2core#${PLUGIN_CLASS}> .")

file(READ "${manifest}" content)
string(FIND "${content}" "${statement}" found)
if(found EQUAL -1)
    file(APPEND "${manifest}" "\n${statement}\n")
endif()
