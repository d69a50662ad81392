/*
 * Test doubles shared by the preset tests: a throwaway folder tree the settings are pointed at,
 * dialogs answered from queues in a shared log, a surface that records questions, and a menu that
 * lists preset files straight from disk. The tree must exist before a processor is built, because
 * its constructor redirects the shared folder. The log is shared so a test can still read it after
 * the store takes ownership of the dialogs. With holdAnswers set, the answer callback is stored
 * rather than run, so a test can deliver it after the state has changed.
 */
#pragma once

#include "presets/PresetDialogs.h"
#include "presets/PresetMenuInterface.h"
#include "processor/QuarrionAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <memory>
#include <vector>

namespace veltrano::testing
{

// A temporary shared folder with the maker's tree; the processor reads its settings from it.
struct TemporaryTree
{
    TemporaryTree()
    {
        // A fresh Uuid in the name gives each tree its own root; the settings and presets folders
        // sit at fixed paths below it.
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("quarrion-presets-test-" + juce::Uuid().toString());
        settingsFolder = root.getChildFile("Veltrano/Settings");
        presetsFolder = root.getChildFile("Veltrano/Presets/Quarrion");
        settingsFolder.createDirectory();
        presetsFolder.createDirectory();
        PluginSettings::setSharedFolderForTesting(root);
    }

    ~TemporaryTree()
    {
        // The redirect is cleared before the folder is deleted, so nothing is left pointing into a
        // removed tree.
        PluginSettings::setSharedFolderForTesting({});
        root.deleteRecursively();
    }

    juce::File root, settingsFolder, presetsFolder;
};

// Answers the dialogs from queues; records what was asked.
struct ScriptedDialogs : PresetDialogs
{
    struct Log
    {
        juce::StringArray titles, messages, patterns;
        juce::Array<juce::File> initialFiles;
        std::deque<juce::File> files;   // answers to save dialogs; an empty File cancels
        std::deque<bool> confirmations; // answers to questions
        // Answers kept back to be given later, as a real asynchronous dialog does.
        bool holdAnswers = false;
        // Holds one answer only; holding another replaces it.
        std::function<void()> heldAnswer;
        int informed = 0;
    };

    explicit ScriptedDialogs(std::shared_ptr<Log> l)
        : log(std::move(l))
    {
    }

    // Records the request, then answers with the next queued file. When the queue is empty the
    // answer is an empty File, which counts as a cancel.
    void askSaveFile(const juce::String& title, const juce::File& initialFile,
                     const juce::String& pattern,
                     std::function<void(const juce::File&)> onChosen) override
    {
        log->titles.add(title);
        log->patterns.add(pattern);
        log->initialFiles.add(initialFile);
        juce::File answer;
        if (!log->files.empty())
        {
            answer = log->files.front();
            log->files.pop_front();
        }
        answerWith([onChosen, answer] { onChosen(answer); });
    }

    void confirm(const juce::String& title, const juce::String& message,
                 std::function<void(bool)> onAnswer) override
    {
        log->titles.add(title);
        log->messages.add(message);
        // An empty queue answers no.
        bool answer = false;
        if (!log->confirmations.empty())
        {
            answer = log->confirmations.front();
            log->confirmations.pop_front();
        }
        answerWith([onAnswer, answer] { onAnswer(answer); });
    }

    // Takes no callback; the count lets tests check how many failures were reported.
    void inform(const juce::String& title, const juce::String& message) override
    {
        log->titles.add(title);
        log->messages.add(message);
        ++log->informed;
    }

    // Runs the answer at once, or stores it in place of any earlier held answer.
    void answerWith(std::function<void()> answer)
    {
        if (log->holdAnswers)
            log->heldAnswer = std::move(answer);
        else
            answer();
    }

    std::shared_ptr<Log> log;
};

// A surface for questions and messages that records them and keeps each question's answer for
// the test to give.
struct RecordingSurface : DialogSurface
{
    struct Shown
    {
        bool isQuestion;
        juce::String title, message;
        // Empty for messages shown through tell.
        std::function<void(bool)> onAnswer;
    };

    void ask(const juce::String& title, const juce::String& message,
             std::function<void(bool)> onAnswer) override
    {
        shown.push_back({true, title, message, std::move(onAnswer)});
    }

    void tell(const juce::String& title, const juce::String& message) override
    {
        shown.push_back({false, title, message, {}});
    }

    std::vector<Shown> shown;
};

// The preset menu's lists: every preset below the folder, depth first, in natural path order.
struct ListMenu : PresetMenuInterface
{
    int getCurrentIndex() const override { return currentIndex; }
    const juce::StringArray& getPresetPaths() const override { return paths; }
    const juce::StringArray& getPresetNames() const override { return names; }

    // Counts each call and records the folder, then rebuilds both lists from disk.
    void refreshList(const juce::String& folder) override
    {
        ++refreshes;
        refreshedFolder = folder;
        paths.clear();
        names.clear();
        scan(juce::File(folder));
    }

    void setModified(bool modified) override { modifiedMarks.add(modified); }
    void selectIndex(int index) override
    {
        currentIndex = index;
        selections.add(index);
    }
    void selectUnlisted(const juce::String& name) override
    {
        currentIndex = unlistedIndex;
        unlisted.add(name);
    }

    // Recursive and depth first. NaturalFileComparator(false) does not put folders first and
    // orders digits by value, so "2 Crunch" comes before "10 Lead". Only files with the .vlp
    // extension become entries; folders add their contents instead.
    void scan(const juce::File& folder)
    {
        auto children = folder.findChildFiles(juce::File::findFilesAndDirectories, false);
        juce::File::NaturalFileComparator order(false);
        children.sort(order);
        for (const auto& child : children)
        {
            if (child.isDirectory())
                scan(child);
            else if (child.hasFileExtension(".vlp"))
            {
                paths.add(child.getFullPathName());
                names.add(child.getFileNameWithoutExtension());
            }
        }
    }

    // Starts at 1 until a test sets it or selectIndex or selectUnlisted changes it.
    int currentIndex = 1;
    juce::StringArray paths, names;
    juce::String refreshedFolder;
    int refreshes = 0;
    juce::Array<bool> modifiedMarks;
    juce::Array<int> selections;
    juce::StringArray unlisted;
};

} // namespace veltrano::testing
