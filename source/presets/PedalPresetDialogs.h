#pragma once

#include "presets/PresetDialogs.h"

#include <memory>

namespace juce
{
class FileChooser;
}

namespace veltrano
{

// The preset actions' dialogs: the platform's save panel, and questions and messages on the
// open editor's surface (the platform's message boxes while no editor is open).
class PedalPresetDialogs : public PresetDialogs
{
public:
    // Shows a save panel with JUCE's FileBrowserComponent flags and calls back with its answer
    // (an empty File when cancelled).
    using ChooseFile = std::function<void(const juce::String& title, const juce::File& initialFile,
                                          const juce::String& filePattern, int flags,
                                          std::function<void(const juce::File&)> onChosen)>;

    // Without a chooser, the platform's save panel; without a fallback, the platform's message
    // boxes.
    explicit PedalPresetDialogs(ChooseFile chooser = {},
                                std::unique_ptr<DialogSurface> fallback = {});
    ~PedalPresetDialogs() override;

    void askSaveFile(const juce::String& title, const juce::File& initialFile,
                     const juce::String& filePattern,
                     std::function<void(const juce::File&)> onChosen) override;
    void confirm(const juce::String& title, const juce::String& message,
                 std::function<void(bool)> onAnswer) override;
    void inform(const juce::String& title, const juce::String& message) override;
    void showOn(DialogSurface* surface) override { editorSurface = surface; }

    // macOS's and Windows's save panels ask before an existing file is replaced; elsewhere the
    // panel is told not to, and the pedal asks once it has answered.
    static const bool savePanelAsksBeforeReplacing;

private:
    DialogSurface& surface() const;

    ChooseFile chooseFile;
    std::unique_ptr<DialogSurface> fallbackSurface;
    DialogSurface* editorSurface = nullptr;
    // Kept alive while its panel is open; a new save replaces (and closes) the old one.
    std::unique_ptr<juce::FileChooser> chooser;
};

} // namespace veltrano
