# The editor room's sources, compiled into the shared plug-in library. Paths are relative to the
# project's top folder (this file is included from there).

# The program's own widgets, one class per file.
set(QUARRION_EDITOR_WIDGET_SOURCES
    source/editor/widgets/FilmStripKnob.cpp
    source/editor/widgets/HelpBubble.cpp
    source/editor/widgets/RK_Animation.cpp
    source/editor/widgets/RK_ColorKnob.cpp
    source/editor/widgets/RK_ComboBox.cpp
    source/editor/widgets/RK_ImageButton.cpp
    source/editor/widgets/RK_ResizableCornerComponent.cpp
    source/editor/widgets/RK_ResizableLabel.cpp
    source/editor/widgets/RK_ScaledImage.cpp
    source/editor/widgets/RK_TextButton.cpp
    source/editor/widgets/ScaledFilmStrip.cpp
)

# The editor frame and its look-and-feel.
set(QUARRION_EDITOR_SOURCES
    source/editor/QuarrionAudioProcessorEditor.cpp
    source/editor/ParameterRandomiser.cpp
    source/editor/lookandfeel/pluginLookAndFeel.cpp
    source/editor/RK_PresetMenu.cpp
)

target_sources(Quarrion PRIVATE ${QUARRION_EDITOR_WIDGET_SOURCES} ${QUARRION_EDITOR_SOURCES})
