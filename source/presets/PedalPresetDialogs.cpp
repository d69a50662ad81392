/*
 * Supplies the preset actions' save panel, questions and messages. The save panel comes from an
 * injectable ChooseFile; by default it is a juce::FileChooser owned by this object. Questions and
 * messages go to the editor's surface while showOn has set one, and to a fallback surface
 * otherwise, which defaults to the native message boxes. On platforms whose panel does not warn
 * before replacing a file, askSaveFile asks through the surface once the panel has answered.
 */
#include "presets/PedalPresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano
{

namespace
{
struct NativeMessageBoxes : DialogSurface
{
    void ask(const juce::String& title, const juce::String& message,
             std::function<void(bool)> onAnswer) override
    {
        juce::NativeMessageBox::showOkCancelBox(
            juce::MessageBoxIconType::QuestionIcon, title, message, nullptr,
            juce::ModalCallbackFunction::create([onAnswer = std::move(onAnswer)](int result)
                                                { onAnswer(result != 0); }));
    }

    void tell(const juce::String& title, const juce::String& message) override
    {
        juce::NativeMessageBox::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title,
                                                    message, nullptr);
    }
};

// The file a save of `chosen` writes: panels that return the name as typed leave out the
// extension of a "*.ext" pattern, which the preset store adds.
juce::File fileSavedAs(const juce::File& chosen, const juce::String& filePattern)
{
    // Given the pattern "*.xml", a chosen "/p/a" becomes "/p/a.xml", while "/p/a.xml" is left as
    // it is. A pattern with no "*", or one where nothing starting with "." follows the "*", leaves
    // the file unchanged.
    const auto extension = filePattern.fromFirstOccurrenceOf("*", false, false);
    if (!extension.startsWithChar('.') || chosen.hasFileExtension(extension))
        return chosen;
    return chosen.getSiblingFile(chosen.getFileName() + extension);
}
} // namespace

#if JUCE_MAC || JUCE_WINDOWS
const bool PedalPresetDialogs::savePanelAsksBeforeReplacing = true;
#else
const bool PedalPresetDialogs::savePanelAsksBeforeReplacing = false;
#endif

PedalPresetDialogs::PedalPresetDialogs(ChooseFile chooserToUse,
                                       std::unique_ptr<DialogSurface> fallback)
    : chooseFile(std::move(chooserToUse))
    , fallbackSurface(fallback != nullptr ? std::move(fallback)
                                          : std::make_unique<NativeMessageBoxes>())
{
    // The default chooser stores the FileChooser in a member so that it stays alive while the
    // asynchronous panel is open; a later call replaces it.
    if (!chooseFile)
        chooseFile = [this](const juce::String& title, const juce::File& initialFile,
                            const juce::String& filePattern, int flags,
                            std::function<void(const juce::File&)> onChosen)
        {
            chooser = std::make_unique<juce::FileChooser>(title, initialFile, filePattern, true,
                                                          false, nullptr);
            chooser->launchAsync(flags,
                                 [onChosen = std::move(onChosen)](const juce::FileChooser& fc)
                                 { onChosen(fc.getResult()); });
        };
}

PedalPresetDialogs::~PedalPresetDialogs() = default;

DialogSurface& PedalPresetDialogs::surface() const
{
    // The editor's surface is used while showOn has set one; otherwise the fallback is used.
    return editorSurface != nullptr ? *editorSurface : *fallbackSurface;
}

void PedalPresetDialogs::askSaveFile(const juce::String& title, const juce::File& initialFile,
                                     const juce::String& filePattern,
                                     std::function<void(const juce::File&)> onChosen)
{
    int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    if (savePanelAsksBeforeReplacing)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;

    // The panel belongs to this object and takes its answer with it when it goes.
    chooseFile(title, initialFile, filePattern, flags,
               [this, filePattern, onChosen = std::move(onChosen)](const juce::File& chosen)
               {
                   const auto target = fileSavedAs(chosen, filePattern);
                   // The question is skipped when the panel has already warned, when the panel was
                   // cancelled (an empty File), or when no file exists under the name the store
                   // will write. The existence check uses that name with the extension added, but
                   // the callback still receives the file as the panel returned it.
                   if (savePanelAsksBeforeReplacing || chosen == juce::File() ||
                       !target.existsAsFile())
                   {
                       onChosen(chosen);
                       return;
                   }
                   // Declining passes an empty File, which the caller treats the same as a
                   // cancelled panel.
                   surface().ask("File already exists",
                                 "There's already a file called: " + target.getFullPathName() +
                                     "\n\nAre you sure you want to overwrite it?",
                                 [onChosen, chosen](bool replace)
                                 { onChosen(replace ? chosen : juce::File()); });
               });
}

void PedalPresetDialogs::confirm(const juce::String& title, const juce::String& message,
                                 std::function<void(bool)> onAnswer)
{
    surface().ask(title, message, std::move(onAnswer));
}

void PedalPresetDialogs::inform(const juce::String& title, const juce::String& message)
{
    surface().tell(title, message);
}

} // namespace veltrano
