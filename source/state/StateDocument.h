#pragma once

#include "state/EditorState.h"
#include "state/RK_NewFloatParameter.h"

#include "state/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

namespace veltrano
{
// The one saved form of an instance's sound: an element "Quarrion_Preset" whose attributes are
// the parameters, the preset name and, in the host's state only, the editor size and HQ. The
// host state wraps it in JUCE's binary envelope; a preset file holds it as text.
class StateDocument
{
public:
    static constexpr const char* tag = "Quarrion_Preset";

    // Where a document goes to or comes from; only the host's state carries the editor size
    // and HQ, so a preset never changes either.
    enum class Kind
    {
        hostState,
        presetFile
    };

    // The instance a document is written from and applied to.
    class Target
    {
    public:
        virtual RK_NewFloatParameter& parameter(int index) const = 0;
        // setValue, telling the host only of a change.
        virtual void applyParameterValue(int index, float normalised) = 0;
        // The circuit type in real units (a variant index), the host told.
        virtual void setCircuitTypeIndex(float index) = 0;
        virtual EditorState& editorState() = 0;
        // Called for every element about to be applied, whatever its tag, and then with the
        // version a document of the right tag was written with.
        virtual void documentArriving() = 0;
        virtual void documentVersionRead(int major, int minor, int revision) = 0;

    protected:
        ~Target() = default;
    };

    // Adds the document's attributes to an element the caller has created with the tag.
    static void write(juce::XmlElement& element, Target& target, Kind kind);
    // Applies an element; one with another tag changes nothing. A preset leaves locked
    // parameters alone; a host state brings its own locks and sets every parameter.
    static void read(const juce::XmlElement& element, Target& target, Kind kind);

    // The normalised values applying a document of the right tag would leave: what it holds for
    // the parameters it sets, the current values for the rest.
    using Values = std::array<float, numParameters>;
    static Values valuesAfterReading(const juce::XmlElement& element, Target& target, Kind kind);
    // The target's current normalised values.
    static Values currentValues(Target& target);

    // The document inside a host state, or nothing when the envelope or the text is damaged.
    static std::unique_ptr<juce::XmlElement> parseHostState(const void* data, int sizeInBytes);
    // A complete XML document, or nothing when the text does not parse to its end.
    static std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
};
} // namespace veltrano
